import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { createStore, type Store } from '../../shared/store';
import type { Inputs } from './schemaFields';
import type { ToolResult } from './toolResult';

export const CATALOGUE_FAILED = '计算器目录加载失败';
export const RUN_FAILED = '计算失败';
export const SERVER_CHIP = '服务端计算';
export const SERVER_KICKER = '服务端按现行法规与费率计算';
const BEFORE_RUN = '填好输入后点「计算」，服务端按现行法规与费率计算';

export interface ServerCalculator {
  id: string;
  label: string;
  basis: string;
  inputSchema: unknown;
}

export interface ServerResult {
  result: number;
  steps: string[];
  breakdown?: { label: string; note?: string; amount: number }[];
}

export type CatalogueState =
  | { status: 'loading' }
  | { status: 'failed'; message: string }
  | { status: 'ready'; calculators: ServerCalculator[] };

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function calculatorOf(entry: unknown): ServerCalculator | null {
  if (typeof entry !== 'object' || entry === null) return null;
  const record = entry as Record<string, unknown>;
  const id = text(record.id);
  if (id === '') return null;
  return { id, label: text(record.label) || id, basis: text(record.basis), inputSchema: record.inputSchema };
}

export interface CalculatorCatalogue {
  state: Store<CatalogueState>;
  /** Loads the catalogue; a newer load wins over one still under way. */
  load(): Promise<void>;
}

export function createCalculatorCatalogue(list: () => Promise<unknown[]>): CalculatorCatalogue {
  const state = createStore<CatalogueState>({ status: 'loading' });
  let generation = 0;
  return {
    state,
    async load() {
      const mine = ++generation;
      state.set({ status: 'loading' });
      try {
        const entries = await list();
        if (mine !== generation) return;
        state.set({ status: 'ready', calculators: entries.map(calculatorOf).filter((c): c is ServerCalculator => c !== null) });
      } catch (error) {
        if (mine === generation) state.set({ status: 'failed', message: userMessage(error, CATALOGUE_FAILED) });
      }
    },
  };
}

/** An answer the page can show, or a failure (its fallback message) for anything else. */
export function serverResultOf(answer: unknown): ServerResult {
  const record = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<string, unknown>;
  if (typeof record.result !== 'number' || !Number.isFinite(record.result)) throw new Error('malformed calculator answer');
  const steps = Array.isArray(record.steps) ? record.steps.filter((s): s is string => typeof s === 'string') : [];
  const breakdown = Array.isArray(record.breakdown)
    ? record.breakdown.flatMap((row) => {
        const r = (typeof row === 'object' && row !== null ? row : {}) as Record<string, unknown>;
        if (typeof r.amount !== 'number' || !Number.isFinite(r.amount)) return [];
        return [{ label: text(r.label), note: typeof r.note === 'string' && r.note !== '' ? r.note : undefined, amount: r.amount }];
      })
    : undefined;
  return { result: record.result, steps, breakdown };
}

export function calculatorApi(api: CloudApi) {
  return {
    list: () => api.main.calculators.list() as Promise<unknown[]>,
    run: async (id: string, inputs: Inputs) => serverResultOf(await api.main.calculators.run(id, { inputs })),
  };
}

export type RunCalculator = (id: string, inputs: Inputs) => Promise<ServerResult>;

const NUMBER = new Intl.NumberFormat('zh-CN', { maximumFractionDigits: 2 });

export function serverToolResult(label: string, answer: ServerResult | null): ToolResult {
  if (!answer) return { label, value: null, hint: BEFORE_RUN };
  return {
    label,
    value: NUMBER.format(answer.result),
    prefix: '¥',
    chip: SERVER_CHIP,
    hint: answer.steps.join('；'),
    rows: answer.breakdown?.map((row) => ({
      label: row.note ? `${row.label}（${row.note}）` : row.label,
      value: `¥${NUMBER.format(row.amount)}`,
    })),
  };
}
