import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { isApiError } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { createStore } from '../../shared/store';
import {
  obligationOf,
  repaymentOf,
  summaryOf,
  titleOf,
  type ExecutionObligation,
  type ExecutionSummary,
  type ExecutionTitle,
  type Repayment,
} from './executionModel';

export const LOAD_FAILED = '执行数据加载失败';

export type ExecutionCalls = ReturnType<CloudApi['main']['execution']>;

export interface ExecutionData {
  titles: ExecutionTitle[];
  obligations: ExecutionObligation[];
  repayments: Repayment[];
  summary: ExecutionSummary;
}

export interface ExecutionState {
  /** Only the first load shows the loading line. */
  loading: boolean;
  data: ExecutionData | null;
  /** The case is not in execution. */
  closed: boolean;
  loadError: string | null;
  writeError: string | null;
  busy: boolean;
}

const records = (answer: unknown): ApiRecord[] => (Array.isArray(answer) ? (answer as ApiRecord[]) : []);

/** One case's execution ledger: the four lists loaded together, and writes one at a time. */
export function createExecutionStore(calls: ExecutionCalls) {
  const state = createStore<ExecutionState>({ loading: true, data: null, closed: false, loadError: null, writeError: null, busy: false });
  const merge = (fields: Partial<ExecutionState>) => state.set((current) => ({ ...current, ...fields }));
  let load = 0;
  let active = true;

  async function reload(): Promise<void> {
    const mine = ++load;
    const answers = await Promise.allSettled([calls.titles.list(), calls.obligations.list(), calls.repayments.list(), calls.summary()]);
    if (mine !== load || !active) return;
    const failures = answers.flatMap((answer) => (answer.status === 'rejected' ? [answer.reason as unknown] : []));
    if (failures.some((error) => isApiError(error) && error.code === 'NOT_EXECUTION_MATTER')) {
      merge({ loading: false, closed: true, loadError: null });
      return;
    }
    if (failures.length > 0) {
      merge({ loading: false, closed: false, loadError: userMessage(failures[0], LOAD_FAILED) });
      return;
    }
    const [titles, obligations, repayments, summary] = answers.map((answer) => (answer as PromiseFulfilledResult<unknown>).value);
    merge({
      loading: false,
      closed: false,
      loadError: null,
      data: {
        titles: records(titles).map(titleOf),
        obligations: records(obligations).map(obligationOf),
        repayments: records(repayments).map(repaymentOf),
        summary: summaryOf((summary ?? {}) as ApiRecord),
      },
    });
  }

  /** Runs one write and reloads; resolves false (with the error line set) on a failure or while another runs. */
  async function write(run: () => Promise<unknown>, fallback: string): Promise<boolean> {
    if (state.get().busy) return false;
    merge({ busy: true, writeError: null });
    try {
      await run();
    } catch (error) {
      merge({ busy: false, writeError: userMessage(error, fallback) });
      return false;
    }
    await reload();
    merge({ busy: false });
    return true;
  }

  return {
    state,
    reload,
    write,
    dispose(): void {
      active = false;
    },
  };
}

export type ExecutionStore = ReturnType<typeof createExecutionStore>;
