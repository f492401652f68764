import { useRef } from 'react';
import { Field, Input, makeStyles } from '@fluentui/react-components';
import type { NewParty } from '@vemo/norvane-api';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { FieldGrid } from '../../shared/controls/FieldGrid';
import { FormDialog } from '../../shared/controls/FormDialog';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { useDialogForm } from '../../shared/controls/useDialogForm';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { useVoiceFill, type VoiceFillSlot } from '../../shared/hooks/useVoiceFilled';
import { PARTY_ROLES, PARTY_SIDES } from '../../shared/partyVocabulary';
import { ENTITY_TYPES, type Party } from './parties';
import { isPartyFormValid, newPartyForm, partyBody, partyFormOf, type PartyForm } from './partyForm';
import { NOTHING_HEARD, partySpeechFill } from './partySpeechFill';

const useStyles = makeStyles({
  fields: dialogStackStyle,
});

export interface PartyDialogProps {
  open: boolean;
  /** The party being edited; none for a new one. */
  party: Party | null;
  error: string | null;
  /** Resolves to true when saved; the dialog then closes. */
  onSave: (body: NewParty) => Promise<boolean>;
  onClose: () => void;
  /** "说一段", where the page offers dictation. */
  voice?: VoiceFillSlot;
}

/** "新增当事人" or "编辑当事人". */
export function PartyDialog({ open, party, error, onSave, onClose, voice: voiceSlot }: PartyDialogProps) {
  const styles = useStyles();
  const nameRef = useRef<HTMLInputElement>(null);
  useFocusOnOpen(open, nameRef);
  const { form, saving, canSave, set, close, save } = useDialogForm<PartyForm, NewParty>({
    open,
    initial: () => (party ? partyFormOf(party) : newPartyForm()),
    isValid: isPartyFormValid,
    toBody: partyBody,
    onSave,
    onClose,
  });
  const voice = useVoiceFill<PartyForm>(open, set, (text) => partySpeechFill(text, form), NOTHING_HEARD);
  const edit = voice.edit;

  return (
    <FormDialog
      open={open}
      title={party ? '编辑当事人' : '新增当事人'}
      busy={saving}
      canSubmit={canSave}
      submitLabel="保存"
      busyLabel="保存中…"
      error={error}
      onSubmit={() => void save()}
      onClose={close}
      contentClassName={styles.fields}
    >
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
    </FormDialog>
  );
}
