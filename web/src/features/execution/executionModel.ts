import type { ApiRecord } from '@vemo/norvane-api';
import { formatDay } from '../../shared/dates';

export const TITLE_KINDS = [
  { value: 'judgment', label: '判决书' },
  { value: 'ruling', label: '裁定书' },
  { value: 'mediation', label: '调解书' },
  { value: 'arbitration', label: '仲裁裁决' },
  { value: 'notarized', label: '公证债权文书' },
  { value: 'other', label: '其他' },
];
export const OBLIGATION_KINDS = [
  { value: 'monetary', label: '金钱给付' },
  { value: 'non_monetary', label: '行为义务' },
];
export const OBLIGATION_STATUSES = [
  { value: 'open', label: '执行中' },
  { value: 'settled', label: '已履行' },
  { value: 'terminated', label: '已终结' },
];
export const INTEREST_KINDS = [
  { value: 'none', label: '不计息' },
  { value: 'fixed', label: '固定年利率' },
  { value: 'lpr', label: 'LPR 倍数' },
];
const TITLE_STATUS_LABELS: Record<string, string> = { confirmed: '已生效', void: '已失效' };

const labelOf = (options: { value: string; label: string }[], value: string) => options.find((o) => o.value === value)?.label ?? value;
export const titleKindLabel = (kind: string) => labelOf(TITLE_KINDS, kind);
export const obligationKindLabel = (kind: string) => labelOf(OBLIGATION_KINDS, kind);
export const obligationStatusLabel = (status: string) => labelOf(OBLIGATION_STATUSES, status);
export const titleStatusLabel = (status: string) => TITLE_STATUS_LABELS[status] ?? status;

export type InterestSpec =
  | { kind: 'none' }
  | { kind: 'fixed'; annualRatePercent: number; from: string; to?: string }
  | { kind: 'lpr'; multiple: number; from: string; to?: string };

export interface ExecutionTitle {
  id: string;
  kind: string;
  docNo: string | null;
  issuedBy: string | null;
  effectiveAt: string | null;
  summary: string | null;
  status: string;
}

export interface ExecutionObligation {
  id: string;
  titleId: string;
  kind: string;
  description: string;
  principal: number | null;
  fees: number | null;
  interestSpec: InterestSpec | null;
  delayFrom: string | null;
  status: string;
}

export interface Repayment {
  id: string;
  obligationId: string;
  paidAt: string;
  amount: number;
  note: string | null;
  allocation: { fees: number; interest: number; principal: number };
}

export interface Balance {
  total: number;
  principal: number;
  interest: number;
  accruedInterest: number;
  fees: number;
  paidPrincipal: number;
  paidInterest: number;
  paidFees: number;
}

export interface ExecutionSummary {
  asOf: string;
  totals: { principal: number; interest: number; fees: number; paid: number; total: number };
  balances: Record<string, Balance>;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const num = (value: unknown): number => {
  const n = typeof value === 'number' ? value : typeof value === 'string' ? Number(value) : NaN;
  return Number.isFinite(n) ? n : 0;
};
const numOrNull = (value: unknown): number | null => (value === null || value === undefined ? null : num(value));
const record = (value: unknown): ApiRecord => (typeof value === 'object' && value !== null ? (value as ApiRecord) : {});

export function titleOf(value: ApiRecord): ExecutionTitle {
  return {
    id: text(value.id),
    kind: text(value.kind),
    docNo: textOrNull(value.docNo),
    issuedBy: textOrNull(value.issuedBy),
    effectiveAt: textOrNull(value.effectiveAt),
    summary: textOrNull(value.summary),
    status: text(value.status),
  };
}

function interestOf(value: unknown): InterestSpec | null {
  const spec = record(value);
  const to = textOrNull(spec.to) ?? undefined;
  if (spec.kind === 'fixed') return { kind: 'fixed', annualRatePercent: num(spec.annualRatePercent), from: text(spec.from), ...(to ? { to } : {}) };
  if (spec.kind === 'lpr') return { kind: 'lpr', multiple: num(spec.multiple), from: text(spec.from), ...(to ? { to } : {}) };
  return spec.kind === 'none' ? { kind: 'none' } : null;
}

export function obligationOf(value: ApiRecord): ExecutionObligation {
  return {
    id: text(value.id),
    titleId: text(value.titleId),
    kind: text(value.kind),
    description: text(value.description),
    principal: numOrNull(value.principal),
    fees: numOrNull(value.fees),
    interestSpec: interestOf(value.interestSpec),
    delayFrom: textOrNull(value.delayFrom),
    status: text(value.status),
  };
}

export function repaymentOf(value: ApiRecord): Repayment {
  const allocation = record(value.allocation);
  return {
    id: text(value.id),
    obligationId: text(value.obligationId),
    paidAt: text(value.paidAt),
    amount: num(value.amount),
    note: textOrNull(value.note),
    allocation: { fees: num(allocation.fees), interest: num(allocation.interest), principal: num(allocation.principal) },
  };
}

export function summaryOf(value: ApiRecord): ExecutionSummary {
  const totals = record(value.totals);
  const balances: Record<string, Balance> = {};
  for (const entry of Array.isArray(value.obligations) ? value.obligations : []) {
    const id = text(record(record(entry).obligation).id);
    const b = record(record(entry).balance);
    if (id === '') continue;
    balances[id] = {
      total: num(b.total),
      principal: num(b.principal),
      interest: num(b.interest),
      accruedInterest: num(b.accruedInterest),
      fees: num(b.fees),
      paidPrincipal: num(b.paidPrincipal),
      paidInterest: num(b.paidInterest),
      paidFees: num(b.paidFees),
    };
  }
  return {
    asOf: text(value.asOf),
    totals: { principal: num(totals.principal), interest: num(totals.interest), fees: num(totals.fees), paid: num(totals.paid), total: num(totals.total) },
    balances,
  };
}

const twoDecimals = new Intl.NumberFormat('zh-CN', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** An amount in the zh-CN format with exactly two decimals. */
export const amountText = (value: number | null | undefined) => twoDecimals.format(value ?? 0);
export const moneyText = (value: number | null | undefined) => `¥ ${amountText(value)}`;

export function interestText(spec: InterestSpec | null): string {
  if (!spec || spec.kind === 'none') return '不计息';
  const until = spec.to ? ` 至 ${spec.to}` : '';
  if (spec.kind === 'fixed') return `年利率 ${spec.annualRatePercent}% · 自 ${spec.from}${until}`;
  return `LPR × ${spec.multiple} · 自 ${spec.from}${until}`;
}

// ---- dialog forms ----

export interface TitleForm {
  kind: string;
  effectiveAt: string;
  docNo: string;
  issuedBy: string;
  summary: string;
}

export const titleForm = (title?: ExecutionTitle): TitleForm => ({
  kind: title?.kind || 'judgment',
  effectiveAt: title?.effectiveAt ?? '',
  docNo: title?.docNo ?? '',
  issuedBy: title?.issuedBy ?? '',
  summary: title?.summary ?? '',
});

const trimmedOrNull = (value: string) => value.trim() || null;

export const titleBody = (form: TitleForm): ApiRecord => ({
  kind: form.kind,
  docNo: trimmedOrNull(form.docNo),
  issuedBy: trimmedOrNull(form.issuedBy),
  effectiveAt: trimmedOrNull(form.effectiveAt),
  summary: trimmedOrNull(form.summary),
});

export interface ObligationForm {
  titleId: string;
  kind: string;
  status: string;
  description: string;
  principal: string;
  fees: string;
  delayFrom: string;
  interestKind: string;
  rate: string;
  multiple: string;
  from: string;
  to: string;
}

export function obligationForm(titles: ExecutionTitle[], obligation?: ExecutionObligation): ObligationForm {
  const spec = obligation?.interestSpec;
  return {
    titleId: obligation?.titleId ?? titles[0]?.id ?? '',
    kind: obligation?.kind || 'monetary',
    status: obligation?.status || 'open',
    description: obligation?.description ?? '',
    principal: obligation?.principal ? String(obligation.principal) : '',
    fees: obligation?.fees ? String(obligation.fees) : '',
    delayFrom: obligation?.delayFrom ?? '',
    interestKind: spec?.kind ?? 'none',
    rate: spec?.kind === 'fixed' ? String(spec.annualRatePercent) : '',
    multiple: spec?.kind === 'lpr' ? String(spec.multiple) : '1',
    from: spec && spec.kind !== 'none' ? spec.from : '',
    to: spec && spec.kind !== 'none' ? (spec.to ?? '') : '',
  };
}

const positive = (value: string) => {
  const n = Number(value.trim());
  return value.trim() !== '' && Number.isFinite(n) && n > 0;
};
const amount = (value: string) => (positive(value) ? Number(value.trim()) : 0);

export function obligationValid(form: ObligationForm): boolean {
  if (form.titleId === '' || form.description.trim() === '') return false;
  if (form.kind !== 'monetary') return true;
  if (!positive(form.principal)) return false;
  if (form.interestKind === 'none') return true;
  if (form.from === '') return false;
  return form.interestKind === 'fixed' ? positive(form.rate) : positive(form.multiple);
}

function interestSpecOf(form: ObligationForm): InterestSpec {
  const to = form.to ? { to: form.to } : {};
  if (form.interestKind === 'fixed') return { kind: 'fixed', annualRatePercent: amount(form.rate), from: form.from, ...to };
  if (form.interestKind === 'lpr') return { kind: 'lpr', multiple: amount(form.multiple), from: form.from, ...to };
  return { kind: 'none' };
}

/**
 * The body of a new obligation. Principal and fees always travel for a monetary obligation (0 when left
 * empty), so clearing the fees while editing clears them in the settlement too.
 */
export function obligationBody(form: ObligationForm): ApiRecord {
  const monetary = form.kind === 'monetary';
  const body: ApiRecord = {
    titleId: form.titleId,
    kind: form.kind,
    description: form.description.trim(),
    delayFrom: monetary && form.delayFrom ? form.delayFrom : null,
  };
  if (monetary) Object.assign(body, { principal: amount(form.principal), fees: amount(form.fees), interestSpec: interestSpecOf(form) });
  return body;
}

/** An edit sends the same body without title and kind, which cannot change, plus the status. */
export function obligationPatch(form: ObligationForm): ApiRecord {
  const { titleId: _titleId, kind: _kind, ...rest } = obligationBody(form);
  return { ...rest, status: form.status };
}

export interface RepaymentForm {
  obligationId: string;
  paidAt: string;
  amount: string;
  note: string;
}

export const repaymentForm = (open: ExecutionObligation[], today: Date): RepaymentForm => ({
  obligationId: open[0]?.id ?? '',
  paidAt: formatDay(today),
  amount: '',
  note: '',
});

export const repaymentValid = (form: RepaymentForm) => form.obligationId !== '' && form.paidAt !== '' && positive(form.amount);

export const repaymentBody = (form: RepaymentForm): ApiRecord => ({
  obligationId: form.obligationId,
  paidAt: form.paidAt,
  amount: amount(form.amount),
  note: trimmedOrNull(form.note),
});
