import { useCallback, useMemo } from 'react';
import { Button, makeStyles, tokens } from '@fluentui/react-components';
import { MessageSquarePlus, Plus } from 'lucide-react';
import type { ApiRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { findByTitle, searchTarget } from '../../features/search/cloudSearch';
import { useSessionServices } from '../../features/session/sessionServices';
import { useProfile, useSession } from '../../features/session/useAccount';
import { PreservationAlertBar } from '../../features/tasks/PreservationAlertBar';
import {
  dateLine,
  displayName,
  greetingLine,
  headline,
  taskSets,
  type DailyReport,
  type ReportItem,
  type ReportSection,
} from '../../features/workbench/workbenchModel';
import type { PageProps } from '../../frame/pageProps';
import { addDays, formatDay } from '../../shared/dates';
import { PageHeading } from '../../shared/controls/PageHeading';
import { preservationAlert } from '../../shared/preservation';
import { RetryBar } from '../../shared/controls/RetryBar';
import { useStore } from '../../shared/store';
import { containerTitle, type Task } from '../../shared/tasks';
import { toast } from '../../shared/toast';
import { DailyReportWidget } from './DailyReportWidget';
import { InsightsWidget } from './InsightsWidget';
import { KeyFigures, keyFigures } from './KeyFigures';
import { RecentCasesWidget } from './RecentCasesWidget';
import { RecentChatsWidget, type ChatList } from './RecentChatsWidget';
import { RecentRecordsWidget } from './RecentRecordsWidget';
import { ShortcutsWidget } from './ShortcutsWidget';
import { UpcomingWidget } from './UpcomingWidget';
import { useWidgetLoad } from './useWidgetLoad';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, padding: '24px 28px 28px', minWidth: 0 },
  grid: { display: 'grid', gridTemplateColumns: 'repeat(12, minmax(0, 1fr))', gap: tokens.spacingHorizontalL, alignItems: 'stretch' },
});

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** 工作台: the greeting with today's most pressing item, the key figures and seven widgets. */
export function WorkbenchPage({ title, frame }: PageProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const { email } = useSession();
  const profile = useProfile();
  const { snapshot, loading, error } = useStore(frame.snapshot.state, (s) => s);
  const now = new Date();
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());

  const chats = useWidgetLoad<ChatList>(
    useCallback(async () => {
      const page = await api.ai.conversations.list({ current: 1, pageSize: 20 });
      return { records: (page.records ?? []) as ApiRecord[], total: typeof page.total === 'number' ? page.total : null };
    }, [api]),
    '问答列表加载失败',
  );
  const report = useWidgetLoad<DailyReport>(useCallback(async () => (await api.main.insights.dailyReport()) as unknown as DailyReport, [api]));
  const insights = useWidgetLoad<ApiRecord>(
    useCallback(() => {
      const day = new Date();
      return api.main.insights.overview({ from: formatDay(addDays(day, -29)), to: formatDay(day) });
    }, [api]),
  );
  const records = useWidgetLoad<ApiRecord[]>(useCallback(async () => ((await api.main.listAllRecords({ current: 1, pageSize: 6 })).records ?? []) as ApiRecord[], [api]));
  const workspaceTitles = useWidgetLoad<Record<string, string>>(
    useCallback(async () => {
      const titles: Record<string, string> = {};
      const page = await api.main.workspaces.list({ current: 1, pageSize: 100 });
      for (const record of (page.records ?? []) as ApiRecord[]) if (text(record.id)) titles[text(record.id)] = text(record.title);
      return titles;
    }, [api]),
  );

  const matterTitles = useMemo(() => Object.fromEntries(snapshot.cases.map((item) => [item.matterId, item.name])), [snapshot.cases]);
  const caseTitle = (matterId: string) => matterTitles[matterId] ?? null;
  const titleOf = (task: Task) => containerTitle(task, matterTitles, workspaceTitles.data ?? {});
  const sets = taskSets(snapshot.pendingTasks, today);
  const alert = preservationAlert(snapshot.pendingTasks, today);
  const name = displayName(profile?.profile?.name, email);

  const figures = keyFigures(
    {
      activeCases: snapshot.cases.filter((item) => item.status === 'active').length,
      cloudCases: snapshot.cases.length,
      closedCases: snapshot.cases.filter((item) => item.status === 'closed').length,
      withinWeek: sets.withinWeek.length,
      dueToday: sets.today.length,
      overdue: sets.overdue.length,
      conversationTotal: chats.data?.total ?? null,
    },
    { cases: () => frame.openCaseSegment('全部'), schedule: () => frame.navigate('schedule') },
  );

  const openReportItem = async (section: ReportSection, item: ReportItem) => {
    if (section.kind === 'schedule') {
      frame.navigate('schedule');
      return;
    }
    try {
      const hit = await findByTitle(api, section.kind, item.name);
      const target = hit ? searchTarget(section.kind, hit) : null;
      const tab = section.kind === 'material' ? 'files' : 'docs';
      await frame.openTarget(target && target.kind === 'matter' ? { ...target, tab } : target);
    } catch (failure) {
      toast.error(userMessage(failure, '定位失败'));
    }
  };

  return (
    <section className={styles.page} aria-label={title}>
      <PageHeading
        title={greetingLine(now, name)}
        subtitle={`${dateLine(now)} · ${headline(sets, today, titleOf)}`}
        actions={
          <>
            <Button icon={<Plus size={14} />} onClick={() => frame.newCase()}>
              新建案件
            </Button>
            <Button appearance="primary" icon={<MessageSquarePlus size={14} />} onClick={() => frame.navigate('chat')}>
              新对话
            </Button>
          </>
        }
      />
      {alert && (
        <PreservationAlertBar
          alert={alert.alert}
          matterTitle={alert.matterId ? caseTitle(alert.matterId) : null}
          onRenew={() => (alert.matterId && caseTitle(alert.matterId) ? void frame.openCaseById(alert.matterId, 'tasks') : frame.navigate('schedule'))}
        />
      )}
      {error && <RetryBar message={error} onRetry={() => void frame.snapshot.reload()} disabled={loading} />}
      <KeyFigures figures={figures} />
      <div className={styles.grid}>
        <UpcomingWidget
          sets={sets}
          today={today}
          loading={loading}
          titleOf={titleOf}
          onTask={(task) => void frame.openTarget({ kind: 'task', taskId: task.id })}
          onSchedule={() => frame.navigate('schedule')}
          onCases={() => frame.navigate('cases')}
        />
        <ShortcutsWidget
          newDocument={() => frame.workspaceAction('new-doc')}
          newReview={() => frame.workspaceAction('new-review')}
          statutes={() => frame.navigate('statutes')}
          feeTool={() => frame.openTool('fee')}
          deadlineTool={() => frame.openTool('deadline')}
          tools={() => frame.navigate('tools')}
        />
        <RecentCasesWidget
          cases={snapshot.cases}
          loading={loading}
          onOpen={(item) => void frame.openCaseById(item.matterId)}
          onAll={() => frame.navigate('cases')}
          onNewCase={() => frame.newCase()}
        />
        <RecentChatsWidget
          load={chats}
          caseTitle={caseTitle}
          onOpen={(id) => frame.openConversation(id)}
          onAll={() => frame.navigate('chat')}
          onNew={() => frame.navigate('chat')}
        />
        <DailyReportWidget load={report} onSchedule={() => frame.navigate('schedule')} onItem={(section, item) => void openReportItem(section, item)} />
        <InsightsWidget load={insights} />
        <RecentRecordsWidget load={records} caseTitle={caseTitle} onOpenCase={(matterId) => void frame.openCaseById(matterId)} />
      </div>
    </section>
  );
}
