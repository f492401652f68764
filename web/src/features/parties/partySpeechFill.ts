import { parseLabelledEntry, type LabelledField } from '../../shared/parsers/labelledEntry';
import { matchOption } from '../../shared/parsers/matchOption';
import { parsePartyEntry } from '../../shared/parsers/partyEntry';
import { PARTY_ROLES, PARTY_SIDES } from '../../shared/partyVocabulary';
import { ENTITY_TYPES } from './parties';
import type { PartyForm } from './partyForm';

const PARTY_FIELDS: readonly LabelledField[] = [
  { key: 'name', labels: ['姓名', '名称', '名字'] },
  { key: 'role', labels: ['诉讼地位', '地位', '身份'] },
  { key: 'side', labels: ['立场'] },
  { key: 'entityType', labels: ['主体类型', '主体'] },
  { key: 'address', labels: ['送达地址', '住所地', '地址', '住址'] },
  { key: 'phone', labels: ['联系电话', '电话', '手机号', '手机'] },
];

export const NOTHING_HEARD = '没听出要填哪个字段，可以说「送达地址写…」「姓名是…」';

/**
 * The party dialog's fields found in a dictated text: labelled values first, the unlabelled opening read as
 * one party sentence. `form` is the dialog's current form (a leftover note becomes the name only while it is
 * empty). Only what was found is returned.
 */
export function partySpeechFill(text: string, form: PartyForm): Partial<PartyForm> {
  const { values, rest } = parseLabelledEntry(text, PARTY_FIELDS);
  const entry = rest === '' ? null : parsePartyEntry(rest, PARTY_ROLES);
  const pick = (key: string, options: readonly { value: string; label: string }[]) => (values[key] ? matchOption(values[key], options) : null);
  const name = values.name ?? entry?.name ?? (form.name.trim() === '' && entry?.note ? entry.note : null);
  const role = pick('role', PARTY_ROLES) ?? entry?.role ?? null;
  const side = pick('side', PARTY_SIDES) ?? entry?.side ?? null;
  const entityType = pick('entityType', ENTITY_TYPES) ?? (entry?.name ? entry.entityType : null);
  const address = values.address ?? entry?.address ?? null;
  const phone = values.phone ? values.phone.replace(/[\s-]/g, '') : null;
  const found: Partial<PartyForm> = {};
  if (name) found.name = name;
  if (role) found.role = role;
  if (side) found.side = side;
  if (entityType) found.entityType = entityType;
  if (address) found.address = address;
  if (phone) found.phone = phone;
  return found;
}
