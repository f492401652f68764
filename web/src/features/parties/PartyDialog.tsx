import { useRef } from 'react';
import { Field, Input } from '@fluentui/react-components';
import type { NewParty } from '@vemo/norvane-api';
import { FieldGrid } from '../../shared/controls/FieldGrid';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { SaveDialog, type SaveDialogProps } from '../../shared/controls/SaveDialog';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { useVoiceDialogForm } from '../../shared/hooks/useVoiceFilled';
import { PARTY_ROLES, PARTY_SIDES } from '../../shared/partyVocabulary';
import { ENTITY_TYPES, type Party } from './parties';
import { isPartyFormValid, newPartyForm, partyBody, partyFormOf, type PartyForm } from './partyForm';
import { NOTHING_HEARD, partySpeechFill } from './partySpeechFill';

export interface PartyDialogProps extends SaveDialogProps<NewParty> {
  /** The party being edited; none for a new one. */
  party: Party | null;
}

/** "新增当事人" or "编辑当事人". */
export function PartyDialog({ open, party, error, onSave, onClose, voice: voiceSlot }: PartyDialogProps) {
  const nameRef = useRef<HTMLInputElement>(null);
  useFocusOnOpen(open, nameRef);
  const dialog = useVoiceDialogForm<PartyForm, NewParty>({
    open,
    initial: () => (party ? partyFormOf(party) : newPartyForm()),
    isValid: isPartyFormValid,
    toBody: partyBody,
    fill: partySpeechFill,
    onSave,
    onClose,
    nothingHeard: NOTHING_HEARD,
  });
  const { form, voice } = dialog;
  const edit = voice.edit;

  return (
    <SaveDialog open={open} title={party ? '编辑当事人' : '新增当事人'} error={error} dialog={dialog}>
      {voiceSlot?.(voice.host)}
      <Field label="姓名 / 名称" required {...voice.mark('name')}>
        <Input ref={nameRef} value={form.name} placeholder="张三 / 某某有限公司" onChange={(_e, data) => edit({ name: data.value })} />
      </Field>
      <FieldGrid>
        <Field label="诉讼地位" {...voice.mark('role')}>
          <OptionSelect value={form.role} onChange={(role) => edit({ role })} options={PARTY_ROLES} ariaLabel="诉讼地位" />
        </Field>
        <Field label="立场" {...voice.mark('side')}>
          <OptionSelect value={form.side} onChange={(side) => edit({ side })} options={PARTY_SIDES} ariaLabel="立场" />
        </Field>
        <Field label="主体类型" {...voice.mark('entityType')}>
          <OptionSelect value={form.entityType} onChange={(entityType) => edit({ entityType })} options={ENTITY_TYPES} ariaLabel="主体类型" />
        </Field>
      </FieldGrid>
      <Field label="送达地址" {...voice.mark('address')}>
        <Input value={form.address} placeholder="可留空" onChange={(_e, data) => edit({ address: data.value })} />
      </Field>
      <Field label="联系电话" {...voice.mark('phone')}>
        <Input value={form.phone} placeholder="可留空" onChange={(_e, data) => edit({ phone: data.value })} />
      </Field>
    </SaveDialog>
  );
}
