import type { CloudApi, ContainerRef } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { runRegisterWrite, type WriteStatus } from '../../shared/registerWrite';
import { createStore } from '../../shared/store';
import { noteOf, notesInOrder, type Note } from './notes';
import { readRegister } from './registerPages';

export type NoteCalls = ReturnType<CloudApi['main']['container']>['notes'];

export interface NotesState extends WriteStatus {
  /** Null until the first list arrives; pinned first, then newest. */
  notes: Note[] | null;
  loadError: string | null;
}

/** A container's notes; every successful write reloads the list. */
export function createNotesStore(container: ContainerRef, calls: NoteCalls) {
  const state = createStore<NotesState>({ notes: null, loadError: null, busy: false, error: null });

  async function load(): Promise<void> {
    try {
      const records = await readRegister(container, calls.list);
      state.set((s) => ({ ...s, notes: notesInOrder(records.map(noteOf)), loadError: null }));
    } catch (failure) {
      state.set((s) => ({ ...s, loadError: userMessage(failure, '便签加载失败') }));
    }
  }

  const run = (fallback: string, work: () => Promise<unknown>) => runRegisterWrite(state, fallback, work, load);

  return {
    state,
    load,
    clearError: () => state.set((s) => ({ ...s, error: null })),
    add: (draft: string) => run('添加失败', () => calls.create({ text: draft.trim() })),
    togglePin: (note: Note) => run('置顶失败', () => calls.update(note.id, { pinned: !note.pinned })),
    edit: (note: Note, text: string) => run('保存失败', () => calls.update(note.id, { text: text.trim() })),
    remove: (note: Note) => run('删除失败', () => calls.remove(note.id)),
  };
}

export type NotesStore = ReturnType<typeof createNotesStore>;
