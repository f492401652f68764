import { useCallback, useState } from 'react';
import { Button, Text, Textarea } from '@fluentui/react-components';
import { Pin, PinOff, Trash2 } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { readRegister } from '../../../features/records/registerPages';
import { noteOf, type Note } from '../../../features/records/notes';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { dateTimeLabel } from '../../../shared/dates';
import { useTabStyles } from './tabStyles';
import { useTabList } from './useTabList';

type Calls = ReturnType<CloudApi['main']['container']>['notes'];

const NOTE_LIMIT = 2000;

/** Pinned first, otherwise in the order they came. */
const pinnedFirst = (notes: readonly Note[]) => [...notes.filter((n) => n.pinned), ...notes.filter((n) => !n.pinned)];

/** 便签: short notes of the workspace. */
export function NotesTab({ workspaceId, calls, readOnly }: { workspaceId: string; calls: Calls; readOnly: boolean }) {
  const styles = useTabStyles();
  const load = useCallback(
    async () => (await readRegister({ kind: 'workspace', id: workspaceId }, calls.list)).map(noteOf),
    [workspaceId, calls],
  );
  const { items, error, adding, busyId, add, change, remove } = useTabList<Note>(load);
  const [draft, setDraft] = useState('');

  const submit = async () => {
    if (await add(async () => noteOf(await calls.create({ text: draft.trim() })), 'first')) setDraft('');
  };

  const togglePin = (note: Note) =>
    change(note, '操作失败', async () => {
      const changed = await calls.update(note.id, { pinned: !note.pinned });
      return changed && typeof changed === 'object' && 'id' in changed ? noteOf(changed) : { ...note, pinned: !note.pinned };
    });

  const list = pinnedFirst(items ?? []);
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">便签</Text>
        <Text className={styles.count}>{list.length}</Text>
      </div>
      {!readOnly && (
        <form
          className={styles.form}
          aria-label="记一条便签"
          onSubmit={(event) => {
            event.preventDefault();
            if (draft.trim() && !adding) void submit();
          }}
        >
          <Textarea
            className={styles.grow}
            aria-label="新便签"
            rows={2}
            resize="vertical"
            maxLength={NOTE_LIMIT}
            value={draft}
            placeholder="随手记：来访人提到的关键事实、待核实的问题…"
            onChange={(_e, data) => setDraft(data.value)}
          />
          <Button type="submit" appearance="primary" disabled={!draft.trim() || adding}>
            记一条
          </Button>
        </form>
      )}
      <ErrorBar message={error} />
      {items !== null && list.length === 0 && <Text className={styles.empty}>还没有便签</Text>}
      <div className={styles.list} role="list" aria-label="便签列表">
        {list.map((note) => (
          <div key={note.id} role="listitem" className={styles.row}>
            <div className={styles.rowText}>
              <Text className={styles.wrapText}>{note.text}</Text>
              <Text className={styles.meta}>{dateTimeLabel(note.updatedAt)}</Text>
            </div>
            {!readOnly && (
              <>
                <Button
                  appearance="subtle"
                  size="small"
                  icon={note.pinned ? <PinOff size={14} /> : <Pin size={14} />}
                  disabled={busyId === note.id}
                  onClick={() => void togglePin(note)}
                >
                  {note.pinned ? '取消置顶' : '置顶'}
                </Button>
                <Button
                  appearance="subtle"
                  size="small"
                  icon={<Trash2 size={14} />}
                  aria-label="删除便签"
                  title="删除便签"
                  disabled={busyId === note.id}
                  onClick={() => void remove(note, () => calls.remove(note.id))}
                />
              </>
            )}
          </div>
        ))}
      </div>
    </div>
  );
}
