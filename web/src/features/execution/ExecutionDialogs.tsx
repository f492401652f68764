import { Field, Input } from '@fluentui/react-components';
import type { ApiRecord } from '@vemo/norvane-api';
import { DatePicker } from '../../shared/controls/DatePicker';
import { FieldGrid } from '../../shared/controls/FieldGrid';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { SaveDialog, type SaveDialogProps } from '../../shared/controls/SaveDialog';
import { useDialogForm } from '../../shared/controls/useDialogForm';
import {
  INTEREST_KINDS,
  OBLIGATION_KINDS,
  OBLIGATION_STATUSES,
  TITLE_KINDS,
  obligationBody,
  obligationForm,
  obligationPatch,
  obligationValid,
  repaymentBody,
  repaymentForm,
  repaymentValid,
  titleBody,
  titleForm,
  titleKindLabel,
  type ExecutionObligation,
  type ExecutionTitle,
} from './executionModel';

// The ledger dialogs take no dictation.
type DialogProps = Omit<SaveDialogProps<ApiRecord>, 'voice'>;

export function TitleDialog({ open, error, title, onSave, onClose }: DialogProps & { title: ExecutionTitle | null }) {
  const dialog = useDialogForm({ open, initial: () => titleForm(title ?? undefined), isValid: () => true, toBody: titleBody, onSave, onClose });
  const { form, set } = dialog;
  return (
    <SaveDialog open={open} title={title ? '编辑执行依据' : '新增执行依据'} error={error} dialog={dialog}>
      <FieldGrid>
        <Field label="文书类型">
          <OptionSelect ariaLabel="文书类型" value={form.kind} options={TITLE_KINDS} onChange={(kind) => set({ kind })} />
        </Field>
        <Field label="生效日期">
          <DatePicker ariaLabel="生效日期" value={form.effectiveAt} onChange={(effectiveAt) => set({ effectiveAt })} />
        </Field>
      </FieldGrid>
      <Field label="文号">
        <Input value={form.docNo} placeholder="如：(2026)京0105民初889号" onChange={(_e, d) => set({ docNo: d.value })} />
      </Field>
      <Field label="作出机关">
        <Input value={form.issuedBy} placeholder="如：北京市朝阳区人民法院" onChange={(_e, d) => set({ issuedBy: d.value })} />
      </Field>
      <Field label="主文摘要">
        <Input value={form.summary} placeholder="判令内容一句话" onChange={(_e, d) => set({ summary: d.value })} />
      </Field>
    </SaveDialog>
  );
}

export function ObligationDialog({
  open,
  error,
  titles,
  obligation,
  onSave,
  onClose,
}: DialogProps & { titles: ExecutionTitle[]; obligation: ExecutionObligation | null }) {
  const dialog = useDialogForm({
    open,
    initial: () => obligationForm(titles, obligation ?? undefined),
    isValid: obligationValid,
    toBody: obligation ? obligationPatch : obligationBody,
    onSave,
    onClose,
  });
  const { form, set } = dialog;
  const editing = obligation !== null;
  const monetary = form.kind === 'monetary';
  const titleOptions = titles.map((t) => ({ value: t.id, label: t.docNo ? `${titleKindLabel(t.kind)} ${t.docNo}` : titleKindLabel(t.kind) }));
  return (
    <SaveDialog open={open} title={editing ? '编辑执行标的' : '新增执行标的'} error={error} dialog={dialog}>
      <FieldGrid>
        <Field label="执行依据" required>
          <OptionSelect ariaLabel="执行依据" value={form.titleId} options={titleOptions} disabled={editing} onChange={(titleId) => set({ titleId })} />
        </Field>
        <Field label="类型">
          <OptionSelect ariaLabel="标的类型" value={form.kind} options={OBLIGATION_KINDS} disabled={editing} onChange={(kind) => set({ kind })} />
        </Field>
        {editing && (
          <Field label="状态">
            <OptionSelect ariaLabel="状态" value={form.status} options={OBLIGATION_STATUSES} onChange={(status) => set({ status })} />
          </Field>
        )}
      </FieldGrid>
      <Field label="内容" required>
        <Input value={form.description} placeholder={monetary ? '如：支付货款' : '如：腾退房屋'} onChange={(_e, d) => set({ description: d.value })} />
      </Field>
      {monetary && (
        <>
          <FieldGrid>
            <Field label="本金（元）" required>
              <Input type="number" min={0} value={form.principal} onChange={(_e, d) => set({ principal: d.value })} />
            </Field>
            <Field label="费用（元）">
              <Input type="number" min={0} value={form.fees} placeholder="诉讼费、执行费等" onChange={(_e, d) => set({ fees: d.value })} />
            </Field>
            <Field label="迟延履行利息起算">
              <DatePicker ariaLabel="迟延履行利息起算日" value={form.delayFrom} onChange={(delayFrom) => set({ delayFrom })} />
            </Field>
          </FieldGrid>
          <FieldGrid>
            <Field label="利息约定">
              <OptionSelect ariaLabel="利息约定" value={form.interestKind} options={INTEREST_KINDS} onChange={(interestKind) => set({ interestKind })} />
            </Field>
            {form.interestKind === 'fixed' && (
              <Field label="年利率（%）" required>
                <Input type="number" min={0} value={form.rate} onChange={(_e, d) => set({ rate: d.value })} />
              </Field>
            )}
            {form.interestKind === 'lpr' && (
              <Field label="LPR 倍数" required>
                <Input type="number" min={0} step={0.1} value={form.multiple} onChange={(_e, d) => set({ multiple: d.value })} />
              </Field>
            )}
          </FieldGrid>
          {form.interestKind !== 'none' && (
            <FieldGrid>
              <Field label="起算日" required>
                <DatePicker ariaLabel="计息起算日" value={form.from} onChange={(from) => set({ from })} />
              </Field>
              <Field label="截止日">
                <DatePicker ariaLabel="计息截止日" value={form.to} onChange={(to) => set({ to })} />
              </Field>
            </FieldGrid>
          )}
        </>
      )}
    </SaveDialog>
  );
}

export function RepaymentDialog({ open, error, obligations, onSave, onClose }: DialogProps & { obligations: ExecutionObligation[] }) {
  const openOnes = obligations.filter((o) => o.status === 'open');
  const dialog = useDialogForm({
    open,
    initial: () => repaymentForm(openOnes, new Date()),
    isValid: repaymentValid,
    toBody: repaymentBody,
    onSave,
    onClose,
  });
  const { form, set } = dialog;
  return (
    <SaveDialog open={open} title="登记到位款项" error={error} dialog={dialog}>
      <Field label="对应标的" required>
        <OptionSelect
          ariaLabel="对应标的"
          value={form.obligationId}
          options={openOnes.map((o) => ({ value: o.id, label: o.description }))}
          onChange={(obligationId) => set({ obligationId })}
        />
      </Field>
      <FieldGrid>
        <Field label="到账日期" required>
          <DatePicker ariaLabel="到账日期" value={form.paidAt} onChange={(paidAt) => set({ paidAt })} />
        </Field>
        <Field label="金额（元）" required>
          <Input type="number" min={0} value={form.amount} onChange={(_e, d) => set({ amount: d.value })} />
        </Field>
      </FieldGrid>
      <Field label="备注">
        <Input value={form.note} placeholder="如：法院划扣" onChange={(_e, d) => set({ note: d.value })} />
      </Field>
    </SaveDialog>
  );
}
