import { useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Plus } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { TaskDialog } from '../../../features/tasks/TaskDialog';
import { TaskRow } from '../../../features/tasks/TaskRow';
import { createTasksStore } from '../../../features/tasks/tasksStore';
import { VoiceFill } from '../../../features/voice/VoiceFill';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { LoadFailure } from '../../../shared/controls/LoadFailure';
import { TabSection } from '../../../shared/controls/TabSection';
import { tabStyle } from '../../../shared/controls/tabStyles';
import { useRegisterDialog } from '../../../shared/hooks/useRegisterDialog';
import { useStore } from '../../../shared/store';
import type { Task } from '../../../shared/tasks';

const useStyles = makeStyles({
  tab: tabStyle,
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

export interface TasksTabProps {
  main: CloudApi['main'];
  workspaceId: string;
  readOnly: boolean;
}

/** 任务: the workspace's deadlines and checklist items, in the rows and dialog of a case's tasks. */
export function TasksTab({ main, workspaceId, readOnly }: TasksTabProps) {
  const styles = useStyles();
  const [store] = useState(() => {
    const container = { kind: 'workspace', id: workspaceId } as const;
    const calls = main.container(container).tasks;
    return createTasksStore({
      container,
      calls,
      setStatus: (taskId, status) => calls.update(taskId, { status }),
      list: async () => (await main.listWorkspaceTasks(workspaceId)) as Task[],
    });
  });
  const { tasks, loadError, busyTaskId } = useStore(store.list, (s) => s);
  const error = useStore(store.error, (s) => s);
  const { dialog: adding, setDialog: setAdding, closeDialog } = useRegisterDialog<true>(store);

  let rows;
  if (tasks === null && loadError) rows = <LoadFailure title="任务加载失败" message={loadError} onRetry={() => void store.load()} />;
  else if (tasks === null) rows = <Spinner size="small" label="正在加载任务…" labelPosition="after" />;
  else if (tasks.length === 0) rows = <Text className={styles.empty}>还没有任务</Text>;
  else {
    rows = tasks.map((task) => (
      <TaskRow
        key={task.id}
        task={task}
        busy={busyTaskId === task.id}
        onDelete={readOnly ? undefined : (t) => void store.remove(t)}
        onStatus={readOnly ? undefined : (t, status) => void store.setTaskStatus(t, status)}
      />
    ));
  }

  const pending = (tasks ?? []).filter((task) => task.status === 'pending').length;
  return (
    <div className={styles.tab}>
      {adding === null && <ErrorBar message={error} onDismiss={store.clearError} />}
      <TabSection
        title={`任务 · ${pending}`}
        actions={
          !readOnly && (
            <Button size="small" appearance="primary" icon={<Plus size={14} />} onClick={() => setAdding(true)}>
              新建任务
            </Button>
          )
        }
      >
        {rows}
      </TabSection>
      <TaskDialog
        open={adding !== null}
        task={null}
        error={adding !== null ? error : null}
        onSave={store.create}
        onClose={closeDialog}
        voice={(host) => <VoiceFill {...host} />}
      />
    </div>
  );
}
