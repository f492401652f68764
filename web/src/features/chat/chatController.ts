import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { ImportSelection } from '../../shared/chatImport';
import { newUuid } from '../../platform/newUuid';
import { followChatRun } from '../../shared/runs/chatRunStream';
import type { ChatRunEvent } from '../../shared/runs/chatRunEvents';
import { createStore } from '../../shared/store';
import {
  byOrdinal,
  freshRun,
  isLive,
  readConversation,
  readDetail,
  readMessage,
  readRun,
  runSeconds,
  titleOf,
  type ActiveRun,
  type ChatMessage,
  type ConversationRecord,
  type Failure,
  type PendingMessage,
} from './chatModel';
import { runFailureMessage } from './runAdvice';

export const POLL_MS = 800;
export const HISTORY_FAILED = '历史对话载入失败';
export const SEND_FAILED = '发送失败，请检查网络后重试';
export const POLL_FAILED = '回答状态获取失败，请重试';
export const STOP_FAILED = '停止失败';
export const RETRY_FAILED = '重试失败，请稍后再试';
const POLL_FAILURES_TO_GIVE_UP = 3;

export type ConversationCalls = CloudApi['ai']['conversations'];

export interface ChatState {
  conversationId: string | null;
  history: ChatMessage[];
  histLoading: boolean;
  histError: string | null;
  pending: PendingMessage[];
  failure: Failure | null;
  active: ActiveRun | null;
  /** Whole seconds by assistant message id, for runs settled while this controller lived. */
  durations: Record<string, number>;
  sending: boolean;
  selecting: boolean;
  selectedIds: string[];
}

export interface ChatControllerDeps {
  calls: ConversationCalls;
  conversationId: string | null;
  caseId: string | null;
  onConversation: (conversation: ConversationRecord) => void;
  follow?: typeof followChatRun;
}

/** One conversation: history, one send at a time, the active run followed by its stream and then by polls. */
export function createChatController({ calls, conversationId, caseId, onConversation, follow = followChatRun }: ChatControllerDeps) {
  const state = createStore<ChatState>({
    conversationId,
    history: [],
    histLoading: conversationId !== null,
    histError: null,
    pending: [],
    failure: null,
    active: null,
    durations: {},
    sending: false,
    selecting: false,
    selectedIds: [],
  });
  const settled = new Set<string>();
  let stream: AbortController | null = null;
  let pollTimer: ReturnType<typeof setTimeout> | undefined;
  let pollFailures = 0;
  let disposed = false;

  const merge = (fields: Partial<ChatState>) => state.set((s) => ({ ...s, ...fields }));
  const activeId = () => state.get().active?.runId ?? null;

  function setHistory(history: ChatMessage[]) {
    const ids = new Set(history.map((m) => m.id));
    state.set((s) => ({ ...s, history, pending: s.pending.filter((p) => p.messageId === null || !ids.has(p.messageId)) }));
  }

  function endFollowing() {
    stream?.abort();
    stream = null;
    clearTimeout(pollTimer);
    pollTimer = undefined;
  }

  function onEvent(runId: string, event: ChatRunEvent) {
    const active = state.get().active;
    if (!active || active.runId !== runId) return;
    let next: ActiveRun = active;
    switch (event.type) {
      case 'stage.updated':
        next = { ...active, stage: event.stage, stages: active.stages.includes(event.stage) ? active.stages : [...active.stages, event.stage] };
        break;
      case 'sources.updated':
        next = { ...active, sources: event.sources };
        break;
      case 'content.delta':
        next = { ...active, streamText: active.streamText + event.text };
        break;
      case 'answer.finalized':
        next = { ...active, answer: event.answer };
        break;
      default:
        return;
    }
    merge({ active: next });
  }

  /** Stream first; once the stream settles on its own, polls take over. */
  function followRun(runId: string) {
    endFollowing();
    const cid = state.get().conversationId;
    if (!cid || disposed) return;
    const controller = new AbortController();
    stream = controller;
    const done = () => {
      if (controller.signal.aborted) return;
      stream = null;
      startPolling(runId);
    };
    follow(calls, cid, runId, { signal: controller.signal, onEvent: (event) => onEvent(runId, event) }).then(done, done);
  }

  function startPolling(runId: string) {
    pollFailures = 0;
    void poll(runId);
  }

  async function poll(runId: string) {
    pollTimer = undefined;
    const cid = state.get().conversationId;
    if (disposed || !cid || activeId() !== runId) return;
    try {
      const answer = (await calls.getRun(cid, runId)) as unknown as { run?: unknown; message?: unknown };
      if (disposed || activeId() !== runId) return;
      const run = readRun(answer.run);
      if (!isLive(run.status)) {
        settle(runId, run, answer.message);
        return;
      }
    } catch (error) {
      if (disposed || activeId() !== runId) return;
      pollFailures += 1;
      if (pollFailures >= POLL_FAILURES_TO_GIVE_UP) {
        merge({ active: null, failure: { kind: 'poll', runId, message: userMessage(error, POLL_FAILED) } });
        return;
      }
    }
    pollTimer = setTimeout(() => void poll(runId), POLL_MS);
  }

  function settle(runId: string, run: ReturnType<typeof readRun>, messageValue: unknown) {
    const s = state.get();
    const durations = { ...s.durations };
    const seconds = runSeconds(run);
    if (seconds !== null && run.assistantMessageId) durations[run.assistantMessageId] = seconds;
    settled.add(runId);
    const failure: Failure | null = run.status === 'failed' ? { kind: 'run', runId, message: runFailureMessage(run.errorCode) } : s.failure;
    const message = messageValue ? readMessage(messageValue) : null;
    const history = message && message.id ? byOrdinal([...s.history.filter((m) => m.id !== message.id), message]) : s.history;
    merge({ durations, failure, active: s.active?.runId === runId ? null : s.active });
    setHistory(history);
    void refresh();
  }

  async function loadHistory(cid: string): Promise<ChatMessage[]> {
    const page = (await calls.messages(cid, { pageSize: 100 })) as { records?: unknown[] };
    return byOrdinal((page.records ?? []).map(readMessage));
  }

  /** History and conversation again, in the background after a run settled; failures change nothing. */
  async function refresh() {
    const cid = state.get().conversationId;
    if (!cid) return;
    try {
      const [detail, history] = await Promise.all([calls.get(cid), loadHistory(cid)]);
      if (disposed || state.get().conversationId !== cid) return;
      setHistory(history);
      onConversation(readDetail(detail).conversation);
    } catch {
      // the shown history stays
    }
  }

  async function open() {
    const cid = state.get().conversationId;
    if (!cid) {
      merge({ histLoading: false, histError: null });
      return;
    }
    merge({ histLoading: true, histError: null });
    try {
      const [detailValue, history] = await Promise.all([calls.get(cid), loadHistory(cid)]);
      if (disposed) return;
      const detail = readDetail(detailValue);
      merge({ histLoading: false });
      setHistory(history);
      const run = detail.currentRun;
      if (run && isLive(run.status) && !settled.has(run.id) && activeId() !== run.id) {
        merge({ active: freshRun(run.id) });
        followRun(run.id);
      }
    } catch (error) {
      if (!disposed) merge({ histLoading: false, histError: userMessage(error, HISTORY_FAILED) });
    }
  }

  async function contextVersion(cid: string): Promise<unknown> {
    return readDetail(await calls.get(cid)).contextVersion;
  }

  async function send(rawText: string, fileIds: string[] = []) {
    const text = rawText.trim();
    if (text === '' || state.get().sending) return;
    const key = newUuid();
    state.set((s) => ({ ...s, sending: true, failure: null, pending: [...s.pending, { key, text, messageId: null }] }));
    try {
      let cid = state.get().conversationId;
      if (!cid) {
        const created = readConversation(await calls.create({ title: titleOf(text), matterId: caseId ?? undefined }));
        cid = created.id;
        merge({ conversationId: cid });
        onConversation(created);
      }
      const expectedContextVersion = await contextVersion(cid);
      const live = state.get().active;
      const result = await calls.send(cid, {
        text,
        expectedContextVersion: expectedContextVersion as number,
        ...(live ? { interruptRunId: live.runId } : {}),
        ...(fileIds.length > 0 ? { fileIds } : {}),
        idempotencyKey: newUuid(),
      });
      if (disposed) return;
      state.set((s) => ({
        ...s,
        pending: s.pending.map((p) => (p.key === key ? { ...p, messageId: result.userMessageId } : p)),
        active: freshRun(result.id),
      }));
      followRun(result.id);
    } catch (error) {
      // The files ride with the failure, so that sending again asks with the same materials.
      state.set((s) => ({
        ...s,
        pending: s.pending.filter((p) => p.key !== key),
        failure: { kind: 'send', text, fileIds, message: userMessage(error, SEND_FAILED) },
      }));
    } finally {
      merge({ sending: false });
    }
  }

  async function stop() {
    const cid = state.get().conversationId;
    const runId = activeId();
    if (!cid || !runId) return;
    try {
      await calls.stopRun(cid, runId);
    } catch (error) {
      merge({ failure: { kind: 'poll', runId, message: userMessage(error, STOP_FAILED) } });
    }
  }

  async function retry() {
    const failure = state.get().failure;
    const cid = state.get().conversationId;
    if (!failure) return;
    merge({ failure: null });
    if (failure.kind === 'send') return send(failure.text, failure.fileIds);
    if (!cid) return;
    if (failure.kind === 'poll') {
      merge({ active: freshRun(failure.runId) });
      followRun(failure.runId);
      return;
    }
    try {
      const expectedContextVersion = await contextVersion(cid);
      const run = await calls.retryRun(cid, failure.runId, { idempotencyKey: newUuid(), expectedContextVersion: expectedContextVersion as number });
      if (disposed) return;
      merge({ active: freshRun(run.id) });
      followRun(run.id);
    } catch (error) {
      merge({ failure: { ...failure, message: userMessage(error, RETRY_FAILED) } });
    }
  }

  const userIds = () => new Set(state.get().history.filter((m) => m.role === 'user').map((m) => m.id));

  return {
    state,
    open,
    send,
    stop,
    retry,
    reloadHistory: open,
    startSelecting: () => merge({ selecting: true, selectedIds: [] }),
    cancelSelecting: () => merge({ selecting: false, selectedIds: [] }),
    toggleSelect(id: string) {
      if (!userIds().has(id)) return;
      const ids = state.get().selectedIds;
      merge({ selectedIds: ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id] });
    },
    selections(): ImportSelection[] {
      const { history, selectedIds } = state.get();
      return history
        .filter((m) => m.role === 'user' && selectedIds.includes(m.id))
        .map((m) => ({ messageId: m.id, start: 0, end: m.text.length }));
    },
    dispose() {
      disposed = true;
      endFollowing();
    },
  };
}

export type ChatController = ReturnType<typeof createChatController>;
