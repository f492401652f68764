import { useEffect, useMemo, useState } from 'react';
import { Button, Spinner, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { MessageSquareText, Plus, RefreshCw } from 'lucide-react';
import type { ApiRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { CourtSmsDialog, type SmsCase } from '../../features/schedule/CourtSmsDialog';
import { ListsView } from '../../features/schedule/ListsView';
import { MonthView } from '../../features/schedule/MonthView';
import { NewEntryDialog } from '../../features/schedule/NewEntryDialog';
import { SCHEDULE_VIEWS } from '../../features/schedule/scheduleDays';
import { createScheduleStore, dataFits } from '../../features/schedule/scheduleStore';
import type { RowContext } from '../../features/schedule/TaskGroup';
import { TodayView } from '../../features/schedule/TodayView';
import { WeekView } from '../../features/schedule/WeekView';
import { useSessionServices } from '../../features/session/sessionServices';
import { PreservationAlertBar } from '../../features/tasks/PreservationAlertBar';
import { TaskDialog } from '../../features/tasks/TaskDialog';
import type { TaskBody } from '../../features/tasks/taskForm';
import { ExplanationDialog } from '../../features/timeline/ExplanationDialog';
import { PaneActionsPortal, PanePortal } from '../../frame/PanePortal';
import type { PageProps } from '../../frame/pageProps';
import { openUrl } from '../../platform/opener';
import { newUuid } from '../../platform/newUuid';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { PageHeading } from '../../shared/controls/PageHeading';
import { PaneNav } from '../../shared/controls/PaneNav';
import { preservationAlert } from '../../shared/preservation';
import { useStore } from '../../shared/store';
import { changeTaskStatus, loadTasks } from '../../shared/taskCalls';
import type { Task } from '../../shared/tasks';
import { toast } from '../../shared/toast';
import { trackKey } from '../../shared/tracks';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, padding: '24px 28px', minWidth: 0 },
  failure: { display: 'flex', flexDirection: 'column', alignItems: 'flex-start', gap: tokens.spacingVerticalS },
  legend: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

// How long the page waits, once the focused task's day is loaded, before bringing its row into view.
const FOCUS_SCROLL_MS = 120;

/** 日程: the tenant's tasks by day, week, month or list, settled in place; manual entries and court SMS. */
export function SchedulePage({ title, frame }: PageProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [store] = useState(() =>
    createScheduleStore({
      listTasks: (filter) => loadTasks(api.main, filter),
      changeStatus: (task, status) => changeTaskStatus(api.main, task, status),
    }),
  );
  const state = useStore(store.state, (s) => s);
  const snapshot = useStore(frame.snapshot.state, (s) => s.snapshot);
  const focusedTaskId = useStore(frame.state, (s) => s.focusedTaskId);
  const [workspaceTitles, setWorkspaceTitles] = useState<Record<string, string>>({});
  const [explaining, setExplaining] = useState<Task | null>(null);
  const [smsOpen, setSmsOpen] = useState(false);
  const [entryStep, setEntryStep] = useState<{ step: 'case' } | { step: 'task'; matterId: string } | null>(null);
  const [scrollDue, setScrollDue] = useState(false);

  useEffect(() => {
    void store.load();
  }, [store]);

  useEffect(() => {
    let live = true;
    api.main.workspaces
      .list({ current: 1, pageSize: 100 })
      .then((page) => {
        const titles: Record<string, string> = {};
        for (const record of (page.records ?? []) as ApiRecord[]) {
          if (typeof record.id === 'string' && typeof record.title === 'string') titles[record.id] = record.title;
        }
        if (live) setWorkspaceTitles(titles);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [api]);

  // A task to focus shows the day it is due, and its row is scrolled to the centre shortly after.
  useEffect(() => {
    if (!focusedTaskId) return;
    let live = true;
    let timer: number | undefined;
    setScrollDue(false);
    void store.focus(focusedTaskId).then(() => {
      if (live) timer = window.setTimeout(() => setScrollDue(true), FOCUS_SCROLL_MS);
    });
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [focusedTaskId, store]);
  useEffect(() => {
    if (!scrollDue || !focusedTaskId) return;
    const row = document.querySelector(`.schedule-row[data-task-id="${CSS.escape(focusedTaskId)}"]`);
    if (!row) return;
    row.scrollIntoView({ block: 'center', behavior: 'smooth' });
    setScrollDue(false);
  }, [scrollDue, focusedTaskId, state.data]);

  const matterTitles = useMemo(() => Object.fromEntries(snapshot.cases.map((item) => [item.matterId, item.name])), [snapshot.cases]);
  const alert = preservationAlert(snapshot.pendingTasks);
  const cloudCases = snapshot.cases.filter((item) => item.matterId);

  const reloadAll = () => {
    void store.load();
    void frame.snapshot.reload();
  };
  const openCase = (matterId: string) => void frame.openCaseById(matterId);

  const context: RowContext = {
    busyTaskId: state.busyTaskId,
    focusedTaskId,
    matterTitles,
    workspaceTitles,
    today: new Date(),
    onOpenCase: openCase,
    onExplain: setExplaining,
    async onSettle(task, status) {
      const updated = await store.settle(task, status);
      if (!updated) return;
      void frame.snapshot.reload();
      if (status === 'done') toast.success(`已办理「${task.title ?? ''}」`);
    },
  };

  const explainedTrack = (() => {
    const item = explaining?.matterId ? snapshot.cases.find((c) => c.matterId === explaining.matterId) : undefined;
    return item ? snapshot.tracks[trackKey(item.caseType, item.role)] : undefined;
  })();

  const saveEntry = async (matterId: string, body: TaskBody): Promise<boolean> => {
    try {
      await api.main.container({ kind: 'matter', id: matterId }).tasks.create({ ...body });
    } catch (failure) {
      toast.error(userMessage(failure, '新增失败'));
      return false;
    }
    toast.success('已新增日程');
    reloadAll();
    return true;
  };

  const smsCurrent = useMemo(
    () =>
      Object.fromEntries(
        Object.entries(snapshot.details).map(([id, detail]) => [id, detail ? { caseNo: detail.matter.caseNo, court: detail.matter.court } : null]),
      ),
    [snapshot.details],
  );
  const smsRecorded = (item: SmsCase, created: number) => {
    setSmsOpen(false);
    toast.success(`已记录 · 新增 ${created} 项期限`, { action: { label: '查看案件', onClick: () => openCase(item.matterId) } });
    reloadAll();
  };

  let content;
  if (state.loadError) {
    content = (
      <section className={styles.failure} aria-label="日程加载失败">
        <Text weight="semibold">日程加载失败</Text>
        <Text>{state.loadError}</Text>
        <Button onClick={() => void store.load()}>重试</Button>
      </section>
    );
  } else if (!state.data || !dataFits(state)) {
    content = <Spinner size="small" label="正在加载日程…" labelPosition="after" />;
  } else if (state.data.kind === 'lists') {
    content = <ListsView lists={state.data.lists} context={context} />;
  } else if (state.view === 'week') {
    content = <WeekView week={state.week} tasks={state.data.tasks} context={context} onShift={(n) => void store.shiftWeek(n)} />;
  } else if (state.view === 'month') {
    content = (
      <MonthView
        anchor={state.anchor}
        selected={state.selected}
        tasks={state.data.tasks}
        context={context}
        onShift={(n) => void store.shiftMonth(n)}
        onSelect={store.select}
      />
    );
  } else {
    content = <TodayView tasks={state.data.tasks} context={context} />;
  }

  return (
    <>
      <PaneActionsPortal>
        <Tooltip content="新增日程（手动任务）" relationship="description">
          <Button size="small" appearance="subtle" icon={<Plus size={14} />} onClick={() => setEntryStep({ step: 'case' })}>
            新增
          </Button>
        </Tooltip>
      </PaneActionsPortal>
      <PanePortal>
        <PaneNav label="日程范围" items={SCHEDULE_VIEWS} active={state.view} onSelect={(key) => void store.setView(key as typeof state.view)} />
      </PanePortal>
      <section className={styles.page} aria-label={title}>
        <PageHeading
          title="日程"
          subtitle="期限、预估、清单三型任务由案件事件自动推导；办理、忽略或恢复即刻同步两端。"
          actions={
            <>
              <Button icon={<RefreshCw size={16} />} disabled={state.loading} onClick={() => void store.load()}>
                刷新
              </Button>
              <Button appearance="primary" icon={<MessageSquareText size={16} />} onClick={() => setSmsOpen(true)}>
                解析法院短信
              </Button>
            </>
          }
        />
        {alert && (
          <PreservationAlertBar
            alert={alert.alert}
            matterTitle={alert.matterId ? (matterTitles[alert.matterId] ?? null) : null}
            onRenew={() => alert.matterId && void frame.openCaseById(alert.matterId, 'tasks')}
          />
        )}
        <ErrorBar message={state.actionError} onDismiss={store.clearActionError} />
        {content}
        <Text className={styles.legend}>
          「期限」有法定届满日，「预估」为审限等推算节点，「清单」是阶段应办事项； 已办理 / 已忽略可恢复，已取消的任务不再显示。
        </Text>
      </section>
      <ExplanationDialog task={explaining} track={explainedTrack} explainTask={api.main.explainTask} onClose={() => setExplaining(null)} />
      <NewEntryDialog
        open={entryStep?.step === 'case'}
        cases={cloudCases}
        onNext={(matterId) => setEntryStep({ step: 'task', matterId })}
        onClose={() => setEntryStep(null)}
      />
      <TaskDialog
        open={entryStep?.step === 'task'}
        task={null}
        error={null}
        onSave={(body) => (entryStep?.step === 'task' ? saveEntry(entryStep.matterId, body) : Promise.resolve(false))}
        onClose={() => setEntryStep(null)}
      />
      <CourtSmsDialog
        open={smsOpen}
        cases={snapshot.cases}
        tracks={snapshot.tracks}
        current={smsCurrent}
        extract={api.ai.practiceExtract}
        recordEvent={api.main.recordEvent}
        updateMatter={api.main.updateMatter}
        newUuid={newUuid}
        openLink={openUrl}
        onCaseChanged={() => void frame.snapshot.reload()}
        onRecorded={smsRecorded}
        onClose={() => setSmsOpen(false)}
      />
    </>
  );
}
