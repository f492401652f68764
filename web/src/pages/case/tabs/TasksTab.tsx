import { useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Plus, ShieldAlert } from 'lucide-react';
import { useSessionServices } from '../../../features/session/sessionServices';
import { createTasksStore } from '../../../features/tasks/tasksStore';
import { PreservationDialog } from '../../../features/tasks/PreservationDialog';
import { TaskDialog } from '../../../features/tasks/TaskDialog';
import { TaskRow, type TaskRowHandlers } from '../../../features/tasks/TaskRow';
import { VoiceFill } from '../../../features/voice/VoiceFill';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { dateTimeLabel } from '../../../shared/dates';
import { useStore } from '../../../shared/store';
import { nextReminderAt, type Task } from '../../../shared/tasks';
import type { CaseController } from '../caseController';
import type { CaseDerived } from '../caseDerived';
import { LoadFailure } from '../../../shared/controls/LoadFailure';
import { TabSection } from '../../../shared/controls/TabSection';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, minWidth: 0 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

export interface TasksTabProps {
  controller: CaseController;
  derived: CaseDerived;
  /** Opens the deadline explanation for the task; without it the rows offer no "解释". */
  onExplain?: (task: Task) => void;
}

type OpenDialog = { name: 'task'; task: Task | null } | { name: 'preservation'; renewing: Task | null } | null;

/** 任务日程: the deadline ledger, the other pending tasks and the settled ones, with their dialogs. */
export function TasksTab({ controller, derived, onExplain }: TasksTabProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const cloudState = useStore(controller.state, (s) => s.cloudState);
  const cloudError = useStore(controller.state, (s) => s.cloudError);
  const busyTaskId = useStore(controller.state, (s) => s.busyTaskId);
  const bundle = useStore(controller.state, (s) => s.bundle);
  const [operations] = useState(() => {
    const container = { kind: 'matter', id: controller.matterId } as const;
    return createTasksStore({
      container,
      calls: api.main.container(container).tasks,
      setStatus: (taskId, status) => api.main.patchTask(controller.matterId, taskId, status),
      // The case's tasks come with the case.
      afterWrite: async () => {
        await controller.reload();
        controller.notifySnapshotChanged();
      },
    });
  });
  const error = useStore(operations.error, (s) => s);
  const [dialog, setDialog] = useState<OpenDialog>(null);

  if (cloudState === 'error') {
    return <LoadFailure title="任务加载失败" message={cloudError} onRetry={() => void controller.reload()} />;
  }
  if (cloudState === 'loading') return <Spinner size="small" label="正在加载任务…" labelPosition="after" />;

  const { deadlineTasks, pendingTasks, settledTasks } = derived;
  const inLedger = new Set(deadlineTasks.map((task) => task.id));
  const otherPending = pendingTasks.filter((task) => !inLedger.has(task.id));
  const otherSettled = settledTasks.filter((task) => !inLedger.has(task.id));
  const closeDialog = () => {
    setDialog(null);
    operations.clearError();
  };
  const handlers: TaskRowHandlers = {
    onEdit: (task) => setDialog({ name: 'task', task }),
    onDelete: (task) => void operations.remove(task),
    onExplain,
    onStatus: (task, status) => void controller.setTaskStatus(task, status),
  };
  const ledgerHandlers: TaskRowHandlers = {
    ...handlers,
    onRenew: (task) => setDialog({ name: 'preservation', renewing: task }),
    onMarkSubmitted: (task) => void operations.markRenewalSubmitted(task),
  };
  const reminderText = (task: Task) => {
    const at = nextReminderAt(bundle?.reminders ?? [], task.id);
    return at ? `${dateTimeLabel(at)} 提醒` : '无提醒';
  };
  const row = (task: Task, on: TaskRowHandlers, withReminder = false) => (
    <TaskRow key={task.id} task={task} busy={busyTaskId === task.id} reminderText={withReminder ? reminderText(task) : undefined} {...on} />
  );

  return (
    <div className={styles.tab}>
      {dialog === null && <ErrorBar message={error} onDismiss={operations.clearError} />}
      <TabSection
        title={`期限台账 · ${deadlineTasks.length}`}
        hint="与日程同一条数据"
        actions={
          <>
            <Button size="small" icon={<ShieldAlert size={14} />} onClick={() => setDialog({ name: 'preservation', renewing: null })}>
              新增保全期限
            </Button>
            <Button size="small" appearance="primary" icon={<Plus size={14} />} onClick={() => setDialog({ name: 'task', task: null })}>
              新建任务
            </Button>
          </>
        }
      >
        {deadlineTasks.length === 0 ? (
          <Text className={styles.empty}>当前没有期限事项，在时间线记录事件后自动推导，也可手动新建。</Text>
        ) : (
          deadlineTasks.map((task) => row(task, ledgerHandlers, true))
        )}
      </TabSection>
      <TabSection title={`待办清单 · ${otherPending.length}`}>
        {otherPending.length === 0 ? <Text className={styles.empty}>没有其他待办任务。</Text> : otherPending.map((task) => row(task, handlers))}
      </TabSection>
      {otherSettled.length > 0 && <TabSection title={`已处理 · ${otherSettled.length}`}>{otherSettled.map((task) => row(task, handlers))}</TabSection>}
      <TaskDialog
        open={dialog?.name === 'task'}
        task={dialog?.name === 'task' ? dialog.task : null}
        error={dialog?.name === 'task' ? error : null}
        onSave={(body) => (dialog?.name === 'task' && dialog.task ? operations.edit(dialog.task, body) : operations.create(body))}
        onClose={closeDialog}
        voice={(host) => <VoiceFill {...host} />}
      />
      <PreservationDialog
        open={dialog?.name === 'preservation'}
        renewing={dialog?.name === 'preservation' ? dialog.renewing : null}
        error={dialog?.name === 'preservation' ? error : null}
        onEnable={operations.enablePreservation}
        onRenew={operations.registerRenewal}
        onClose={closeDialog}
      />
    </div>
  );
}
