export const TITLE_LIMIT = 80;
export const TITLE_PLACEHOLDER = '来访人 · 事由';
export const EMPTY_TITLE = '请填写工作区标题，例如：张三 · 房屋租赁纠纷来访';

/** What a rename dialog does with the typed title: refuse it, just close, or send it. */
export function renameStep(current: string, typed: string): { kind: 'refuse'; message: string } | { kind: 'close' } | { kind: 'send'; title: string } {
  const title = typed.trim();
  if (title === '') return { kind: 'refuse', message: '标题不能为空' };
  if (title === current.trim()) return { kind: 'close' };
  return { kind: 'send', title };
}

export interface AttachMoved {
  parties?: number;
  materials?: number;
  documents?: number;
  tasks?: number;
}

export function attachedMessage(title: string, moved: AttachMoved | undefined): string {
  const n = (value: number | undefined) => (typeof value === 'number' ? value : 0);
  return `已归入「${title}」：当事人 ${n(moved?.parties)}、材料 ${n(moved?.materials)}、文书 ${n(moved?.documents)}、任务 ${n(moved?.tasks)}`;
}
