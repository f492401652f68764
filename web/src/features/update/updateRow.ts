import { downloadPercent, type UpdateState } from './updateStore';

export const UPDATE_ROW_FALLBACK = '检查更新失败，请稍后重试';

const CHINESE = /[\u4e00-\u9fff]/;

export interface UpdateRowStatus {
  text: string;
  /** The raw failure when the text shown is the fallback. */
  tooltip: string | null;
}

export type UpdateRowButton =
  | { kind: 'busy'; label: '检查中' | '下载中' }
  | { kind: 'download'; label: '立即更新' }
  | { kind: 'restart'; label: '重启以完成更新' }
  | { kind: 'check'; label: '检查更新' };

/** The settings row's status text for the update state; `current` is the running version. */
export function updateRowStatus(state: UpdateState, current: string): UpdateRowStatus {
  const version = state.version ?? '';
  switch (state.phase) {
    case 'checking':
      return { text: '正在检查…', tooltip: null };
    case 'upToDate':
      return { text: `已是最新版本 v${current}`, tooltip: null };
    case 'available':
      return { text: `发现新版本 v${version}，点右侧更新，安装完成后重启生效`, tooltip: null };
    case 'downloading': {
      const percent = downloadPercent(state);
      return { text: `正在下载 v${version}${percent === null ? '…' : ` · ${percent}%`}`, tooltip: null };
    }
    case 'ready':
      return { text: `v${version} 已安装，重启后生效`, tooltip: null };
    case 'error': {
      const error = state.error ?? '';
      return CHINESE.test(error) ? { text: error, tooltip: null } : { text: UPDATE_ROW_FALLBACK, tooltip: error || null };
    }
    case 'idle':
      return { text: `当前 v${current}，启动时会自动检查`, tooltip: null };
  }
}

export function updateRowButton(state: Pick<UpdateState, 'phase'>): UpdateRowButton {
  switch (state.phase) {
    case 'checking':
      return { kind: 'busy', label: '检查中' };
    case 'downloading':
      return { kind: 'busy', label: '下载中' };
    case 'available':
      return { kind: 'download', label: '立即更新' };
    case 'ready':
      return { kind: 'restart', label: '重启以完成更新' };
    default:
      return { kind: 'check', label: '检查更新' };
  }
}
