import type { CloudApi } from '@vemo/norvane-api';
import { createStore, type Store } from '../../shared/store';
import type { Target } from '../../shared/targets';
import type { Notification } from './notificationRows';

export interface NotificationState {
  records: Notification[];
  unread: number;
  loading: boolean;
  error: string | null;
  loaded: boolean;
}

export const EMPTY_NOTIFICATIONS: NotificationState = { records: [], unread: 0, loading: false, error: null, loaded: false };
export const LOAD_FAILED = '通知加载失败';
export const POLL_MS = 60_000;
const PAGE_SIZE = 50;

export interface NotificationDeps {
  api: CloudApi;
  /** The session's token, watched so that another account never sees this one's notifications. */
  session: Pick<Store<{ token: string | null }>, 'get' | 'subscribe'>;
  now?: () => Date;
}

function messageOf(error: unknown): string {
  return error instanceof Error && error.message ? error.message : typeof error === 'string' && error ? error : LOAD_FAILED;
}

export function createNotificationStore({ api, session, now = () => new Date() }: NotificationDeps) {
  const state = createStore<NotificationState>(EMPTY_NOTIFICATIONS);
  let token = session.get().token;
  // Moves with every session: answers to requests made under an older one are dropped.
  let epoch = 0;
  let loadingEpoch: number | null = null;
  let openPanel: (() => void) | null = null;

  session.subscribe((next) => {
    if (next.token === token) return;
    token = next.token;
    epoch += 1;
    loadingEpoch = null;
    state.set(EMPTY_NOTIFICATIONS);
  });

  const merge = (fields: Partial<NotificationState>) => state.set((current) => ({ ...current, ...fields }));
  const setReadAt = (id: string, readAt: string | null, unreadChange: number) =>
    state.set((current) => ({
      ...current,
      records: current.records.map((record) => (record.id === id ? { ...record, readAt } : record)),
      unread: Math.max(0, current.unread + unreadChange),
    }));

  async function load(): Promise<void> {
    if (loadingEpoch === epoch) return;
    const mine = epoch;
    loadingEpoch = mine;
    merge({ loading: true });
    try {
      const page = await api.main.notifications.list({ current: 1, pageSize: PAGE_SIZE });
      if (mine !== epoch) return;
      merge({ records: (page.records ?? []) as unknown as Notification[], unread: Number(page.unread) || 0, error: null, loaded: true });
    } catch (error) {
      if (mine !== epoch) return;
      merge({ error: messageOf(error) });
    } finally {
      if (mine === epoch) {
        loadingEpoch = null;
        merge({ loading: false });
      }
    }
  }

  return {
    state,
    load,

    /** Subscribes; with polling, loads now and every minute until the returned function is called. */
    watch(listener: (value: NotificationState) => void, polling: boolean): () => void {
      const unsubscribe = state.subscribe(listener);
      let timer: ReturnType<typeof setInterval> | undefined;
      if (polling) {
        void load();
        timer = setInterval(() => void load(), POLL_MS);
      }
      return () => {
        clearInterval(timer);
        unsubscribe();
      };
    },

    async markRead(notificationId: string): Promise<void> {
      const record = state.get().records.find((r) => r.id === notificationId);
      if (!record || record.readAt) return;
      const mine = epoch;
      setReadAt(notificationId, now().toISOString(), -1);
      try {
        await api.main.notifications.read(notificationId);
      } catch (error) {
        if (mine === epoch) setReadAt(notificationId, null, +1);
        throw error;
      }
    },

    async markAllRead(): Promise<number> {
      const mine = epoch;
      const marked = await api.main.notifications.readAll();
      if (mine === epoch) {
        const at = now().toISOString();
        state.set((current) => ({
          ...current,
          records: current.records.map((record) => (record.readAt ? record : { ...record, readAt: at })),
          unread: 0,
        }));
      }
      return marked ?? 0;
    },

    async resolveTarget(refType: string | null | undefined, refId: string | null | undefined): Promise<Target | null> {
      if (!refId) return null;
      if (refType === 'matter') return { kind: 'matter', matterId: refId };
      if (refType === 'workspace') return { kind: 'workspace', workspaceId: refId };
      if (refType === 'task') return { kind: 'task', taskId: refId };
      let container: { containerType?: string; containerId?: string } | undefined;
      if (refType === 'document') container = (await api.main.documents.get(refId)).document;
      else if (refType === 'material') container = (await api.main.materials.get(refId)).material;
      if (!container?.containerId) return null;
      if (container.containerType === 'matter') return { kind: 'matter', matterId: container.containerId };
      if (container.containerType === 'workspace') return { kind: 'workspace', workspaceId: container.containerId };
      return null;
    },

    /** The mounted rail registers how to open its popover; without one this does nothing. */
    setPanelOpener(open: (() => void) | null): void {
      openPanel = open;
    },
    openPanel(): void {
      openPanel?.();
    },
  };
}

export type NotificationStore = ReturnType<typeof createNotificationStore>;
