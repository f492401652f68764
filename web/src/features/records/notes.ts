import type { ApiRecord } from '@vemo/norvane-api';

export interface NoteSource {
  kind: string;
  id: string;
  anchor?: string;
}

export interface Note {
  id: string;
  text: string;
  pinned: boolean;
  createdAt: string;
  updatedAt: string;
  sourceRef: NoteSource | null;
}

const SOURCE_LABELS: Readonly<Record<string, string>> = { chat: '问答', material: '材料', document: '文书', overview: '概览' };

export const sourceLabel = (kind: string): string => SOURCE_LABELS[kind] ?? kind;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

export function noteOf(answer: ApiRecord): Note {
  const ref = answer.sourceRef;
  const source =
    typeof ref === 'object' && ref !== null && text((ref as ApiRecord).kind)
      ? { kind: text((ref as ApiRecord).kind), id: text((ref as ApiRecord).id) }
      : null;
  return {
    id: text(answer.id),
    text: text(answer.text),
    pinned: answer.pinned === true,
    createdAt: text(answer.createdAt),
    updatedAt: text(answer.updatedAt) || text(answer.createdAt),
    sourceRef: source,
  };
}

/** Pinned notes first, then the newest. */
export function notesInOrder(notes: readonly Note[]): Note[] {
  return [...notes].sort((a, b) => {
    if (a.pinned !== b.pinned) return a.pinned ? -1 : 1;
    return a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0;
  });
}
