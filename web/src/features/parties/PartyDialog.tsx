import { useRef } from 'react';
import { Field, Input, makeStyles, tokens } from '@fluentui/react-components';
import type { NewParty } from '@vemo/norvane-api';
import { FieldGrid } from '../../shared/controls/FieldGrid';
import { FormDialog } from '../../shared/controls/FormDialog';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { useDialogForm } from '../../shared/controls/useDialogForm';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { ENTITY_TYPES, PARTY_ROLES, PARTY_SIDES, type Party } from './parties';
import { isPartyFormValid, newPartyForm, partyBody, partyFormOf, type PartyForm } from './partyForm';

const useStyles = makeStyles({
  fields: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM },
});

export interface PartyDialogProps {
  open: boolean;
  /** The party being edited; none for a new one. */
  party: Party | null;
  error: string | null;
  /** Resolves to true when saved; the dialog then closes. */
  onSave: (body: NewParty) => Promise<boolean>;
  onClose: () => void;
}

/** "新增当事人" or "编辑当事人". */
export function PartyDialog({ open, party, error, onSave, onClose }: PartyDialogProps) {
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
      <Field label="姓名 / 名称" required>
        <Input ref={nameRef} value={form.name} placeholder="张三 / 某某有限公司" onChange={(_e, data) => set({ name: data.value })} />
      </Field>
      <FieldGrid>
        <Field label="诉讼地位">
          <OptionSelect value={form.role} onChange={(role) => set({ role })} options={PARTY_ROLES} ariaLabel="诉讼地位" />
        </Field>
        <Field label="立场">
          <OptionSelect value={form.side} onChange={(side) => set({ side })} options={PARTY_SIDES} ariaLabel="立场" />
        </Field>
        <Field label="主体类型">
          <OptionSelect value={form.entityType} onChange={(entityType) => set({ entityType })} options={ENTITY_TYPES} ariaLabel="主体类型" />
        </Field>
      </FieldGrid>
      <Field label="送达地址">
        <Input value={form.address} placeholder="可留空" onChange={(_e, data) => set({ address: data.value })} />
      </Field>
      <Field label="联系电话">
        <Input value={form.phone} placeholder="可留空" onChange={(_e, data) => set({ phone: data.value })} />
      </Field>
    </FormDialog>
  );
}
