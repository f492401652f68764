import type { ApiRecord, CloudApi, ContainerRef } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { runRegisterWrite, type WriteStatus } from '../../shared/registerWrite';
import { createStore } from '../../shared/store';
import { readRegister } from './registerPages';
import { byOccurredDescending, summaryOf, workRecordOf, type RecordsSummary, type WorkRecord } from './workRecords';

export type WorkRecordCalls = ReturnType<CloudApi['main']['container']>['records'];

export interface WorkRecordsState extends WriteStatus {
  /** Null until the first load; newest first. */
  records: WorkRecord[] | null;
  summary: RecordsSummary | null;
  loadError: string | null;
}

/**
 * A container's work records, with their summary for a case, read together; every write reloads both. A
 * workspace's register has no summary and takes no edits: records there are only added and deleted.
 */
export function createWorkRecordsStore(container: ContainerRef, calls: WorkRecordCalls) {
  const isCase = container.kind === 'matter';
  const state = createStore<WorkRecordsState>({ records: null, summary: null, loadError: null, busy: false, error: null });

  async function load(): Promise<void> {
    try {
      const [records, summary] = await Promise.all([readRegister(container, calls.list), isCase ? calls.summary() : null]);
      state.set((s) => ({
        ...s,
        records: byOccurredDescending(records.map(workRecordOf)),
        summary: summary === null ? null : summaryOf(summary),
        loadError: null,
      }));
    } catch (failure) {
      state.set((s) => ({ ...s, loadError: userMessage(failure, '工作记录加载失败') }));
    }
  }

  const run = (fallback: string, work: () => Promise<unknown>) => runRegisterWrite(state, fallback, work, load);

  return {
    state,
    load,
    canEdit: isCase,
    clearError: () => state.set((s) => ({ ...s, error: null })),
    add: (body: ApiRecord) => run('新增失败', () => calls.create(body)),
    /** The body replaces the record: what it leaves out is gone. */
    edit: (record: WorkRecord, body: ApiRecord) => run('保存失败', () => calls.update(record.id, body)),
    remove: (record: WorkRecord) => run('删除失败', () => calls.remove(record.id)),
  };
}

export type WorkRecordsStore = ReturnType<typeof createWorkRecordsStore>;
