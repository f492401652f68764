import { useCallback, useState } from 'react';
import { Button, Checkbox, Field, Input, Text, mergeClasses } from '@fluentui/react-components';
import { Trash2 } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { workspaceTaskBody } from '../../../features/workspaces/workspaceForms';
import { DatePicker } from '../../../shared/controls/DatePicker';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { dayLabel } from '../../../shared/dates';
import { TASK_KIND_LABELS, type Task } from '../../../shared/tasks';
import { useTabStyles } from './tabStyles';
import { useTabList } from './useTabList';

export interface WorkspaceTaskCalls {
  list: () => Promise<Task[]>;
  create: ReturnType<CloudApi['main']['container']>['tasks']['create'];
  update: ReturnType<CloudApi['main']['container']>['tasks']['update'];
  remove: ReturnType<CloudApi['main']['container']>['tasks']['remove'];
}

/** 任务: deadlines with a date and checklist items without one. */
export function TasksTab({ calls, readOnly }: { calls: WorkspaceTaskCalls; readOnly: boolean }) {
  const styles = useTabStyles();
  const load = useCallback(() => calls.list(), [calls]);
  const { items, error, adding, busyId, add, change, remove } = useTabList<Task>(load);
  const [title, setTitle] = useState('');
  const [dueAt, setDueAt] = useState('');

  const submit = async () => {
    if (await add(async () => (await calls.create(workspaceTaskBody(title, dueAt))) as Task, 'last')) {
      setTitle('');
      setDueAt('');
    }
  };

  const toggle = (task: Task) =>
    change(task, '更新失败', async () => {
      const status = task.status === 'done' ? 'pending' : 'done';
      const changed = (await calls.update(task.id, { status })) as Task | undefined;
      return { ...task, ...(changed ?? {}), status };
    });

  const list = items ?? [];
  const pending = list.filter((task) => task.status !== 'done').length;
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">任务</Text>
        <Text className={styles.count}>{pending}</Text>
      </div>
      {!readOnly && (
        <form
          className={styles.form}
          aria-label="添加任务"
          onSubmit={(event) => {
            event.preventDefault();
            if (title.trim() && !adding) void submit();
          }}
        >
          <Field label="要做的事" className={styles.grow}>
            <Input value={title} maxLength={120} onChange={(_e, data) => setTitle(data.value)} />
          </Field>
          <Field label="期限（可不填）" className={styles.narrow}>
            <DatePicker ariaLabel="期限（可不填）" value={dueAt} onChange={setDueAt} />
          </Field>
          <Button type="submit" appearance="primary" disabled={!title.trim() || adding}>
            添加
          </Button>
        </form>
      )}
      <ErrorBar message={error} />
      {items !== null && list.length === 0 && <Text className={styles.empty}>还没有任务</Text>}
      <div className={styles.list} role="list" aria-label="任务列表">
        {list.map((task) => {
          const done = task.status === 'done';
          return (
            <div key={task.id} role="listitem" className={styles.row}>
              {!readOnly && (
                <Checkbox
                  checked={done}
                  disabled={busyId === task.id}
                  aria-label={done ? '标记未完成' : '标记完成'}
                  title={done ? '标记未完成' : '标记完成'}
                  onChange={() => void toggle(task)}
                />
              )}
              <div className={styles.rowText}>
                <Text className={mergeClasses(styles.rowTitle, done && styles.done)}>{task.title}</Text>
                <Text className={styles.meta}>{task.dueAt ? `${dayLabel(task.dueAt)} 截止` : '无期限'}</Text>
              </div>
              <StatusBadge variant="ghost">{TASK_KIND_LABELS[task.kind ?? ''] ?? task.kind}</StatusBadge>
              {!readOnly && (
                <Button
                  appearance="subtle"
                  size="small"
                  icon={<Trash2 size={14} />}
                  aria-label="删除任务"
                  title="删除任务"
                  disabled={busyId === task.id}
                  onClick={() => void remove(task, () => calls.remove(task.id))}
                />
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}
