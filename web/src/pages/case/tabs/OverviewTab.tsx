import { useEffect, useRef, useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { guessCategory } from '../../../features/materials/categories';
import { agoText } from '../../../features/materials/fileTexts';
import { isFinalAnalysis, materialRowOf } from '../../../features/materials/materialRows';
import { createOverviewStore } from '../../../features/overview/overviewStore';
import { TaskRow } from '../../../features/tasks/TaskRow';
import { dateTimeLabel, dayLabel, daysLeftLabel } from '../../../shared/dates';
import { useStore } from '../../../shared/store';
import { daysUntilDue, firstBasis, nextReminderAt, TASK_KIND_LABELS, type Task } from '../../../shared/tasks';
import { toast } from '../../../shared/toast';
import type { CaseTab } from '../../../frame/navigation';
import type { CaseController } from '../caseController';
import type { CaseDerived } from '../caseDerived';
import type { MaterialRows } from '../useMaterialRows';
import { LoadFailure } from '../../../shared/controls/LoadFailure';
import { OverviewCard } from './OverviewCard';
import { TabSection } from '../../../shared/controls/TabSection';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, minWidth: 0 },
  banner: {
    display: 'flex',
    alignItems: 'center',
    flexWrap: 'wrap',
    gap: tokens.spacingHorizontalM,
    padding: tokens.spacingHorizontalL,
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorBrandBackground2,
  },
  bannerMain: { display: 'flex', flexDirection: 'column', gap: '2px', flex: 1, minWidth: 0 },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  list: { listStyle: 'none', margin: 0, padding: 0 },
  file: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalM, padding: `${tokens.spacingVerticalXS} 0`, minWidth: 0 },
  fileName: { flex: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  conclusion: { display: 'flex', alignItems: 'flex-start', gap: tokens.spacingHorizontalM, padding: `${tokens.spacingVerticalS} 0` },
  error: { color: tokens.colorPaletteRedForeground1 },
});

export interface OverviewTabProps {
  controller: CaseController;
  derived: CaseDerived;
  materialRows: MaterialRows;
  main: CloudApi['main'];
  onExplain: (task: Task) => void;
  onOpenTab: (tab: CaseTab) => void;
}

/** A summary section's way to the tab that holds the whole list. */
function SeeAll({ onClick }: { onClick: () => void }) {
  return (
    <Button size="small" appearance="subtle" onClick={onClick}>
      查看全部
    </Button>
  );
}

function NextStep({ task, busy, onExplain, onDone }: { task: Task | null; busy: boolean; onExplain: (task: Task) => void; onDone: (task: Task) => void }) {
  const styles = useStyles();
  if (!task) {
    return (
      <section className={styles.banner} aria-label="下一步">
        <div className={styles.bannerMain}>
          <Text weight="semibold">当前没有待办任务</Text>
          <Text className={styles.muted}>记录案件事件后，期限会自动推导出来。</Text>
        </div>
      </section>
    );
  }
  const basis = firstBasis(task);
  const kind =
    (TASK_KIND_LABELS[task.kind ?? ''] ?? task.kind ?? '') +
    (task.suspended ? ' · 已中止' : '') +
    (basis ? ` · 期限依据：${basis}` : '') +
    (basis && task.origin === 'rule' ? ' · 已确认' : '');
  const due = typeof task.dueAt === 'string' ? task.dueAt : null;
  return (
    <section className={styles.banner} aria-label="下一步">
      <div className={styles.bannerMain}>
        <Text className={styles.muted}>下一步</Text>
        <Text weight="semibold">{task.title ?? ''}</Text>
        <Text className={styles.muted}>{kind}</Text>
      </div>
      <Text>{daysLeftLabel(daysUntilDue(task))}</Text>
      {due && <Text className={styles.muted}>{`截止 ${dayLabel(due.slice(0, 10))}`}</Text>}
      {task.matterId && <Button onClick={() => onExplain(task)}>解释</Button>}
      <Button appearance="primary" disabled={busy} onClick={() => onDone(task)}>
        {busy ? '提交中…' : '标记办理'}
      </Button>
    </section>
  );
}

/** 总览: the next step, the AI case overview with its scan, the deadline ledger and the newest folder files. */
export function OverviewTab({ controller, derived, materialRows, main, onExplain, onOpenTab }: OverviewTabProps) {
  const styles = useStyles();
  const cloudState = useStore(controller.state, (s) => s.cloudState);
  const cloudError = useStore(controller.state, (s) => s.cloudError);
  const filesError = useStore(controller.state, (s) => s.filesError);
  const busyTaskId = useStore(controller.state, (s) => s.busyTaskId);
  const caseTitle = useStore(controller.state, (s) => s.item.name);
  const bundle = useStore(controller.state, (s) => s.bundle);
  const materials = useStore(controller.materials.state, (s) => s.materials);
  const busyMaterial = useStore(controller.materials.state, (s) => s.busyMaterial !== null);
  const bulkRunning = useStore(controller.folder.state, (s) => s.bulkUpload !== null);
  const pending = materialRows.pendingLocalFiles;
  const pendingRef = useRef(pending);
  pendingRef.current = pending;
  const [store] = useState(() =>
    createOverviewStore({
      matterId: controller.matterId,
      calls: main,
      toast,
      scan: {
        pendingCount: () => pendingRef.current.length,
        uploadAll: async (progress) => {
          const unsubscribe = controller.folder.state.subscribe((s) => s.bulkUpload && progress(s.bulkUpload.done));
          try {
            return (await controller.folder.uploadAllLocal(pendingRef.current)).ok;
          } finally {
            unsubscribe();
          }
        },
        listStatuses: async () => {
          const page = await main.materials.list({ containerType: 'matter', containerId: controller.matterId, current: 1, pageSize: 100 });
          // Each record is {material, analysis, file}: the status is the analysis's.
          return (page.records ?? []).map((record) => materialRowOf(record).analysisStatus);
        },
        reloadMaterials: () => controller.reloadMaterials(),
      },
    }),
  );
  const conclusions = useStore(store.state, (s) => s.conclusions);
  const conclusionsError = useStore(store.state, (s) => s.conclusionsError);
  const analysed = materials.filter((m) => isFinalAnalysis(m.analysisStatus)).length;

  useEffect(() => store.dispose, [store]);
  useEffect(() => {
    void store.load(materials.length);
  }, [store, materials.length, analysed]);
  useEffect(() => {
    void store.loadConclusions();
  }, [store]);

  if (cloudState === 'error') return <LoadFailure title="案件详情加载失败" message={cloudError} onRetry={() => void controller.reload()} />;
  if (cloudState === 'loading') return <Spinner size="small" label="正在加载案件…" labelPosition="after" />;

  const { nextTask, deadlineTasks, recentFiles, hasSourceFolder } = derived;
  const now = Math.floor(Date.now() / 1000);
  const reminderText = (task: Task) => {
    const at = nextReminderAt(bundle?.reminders ?? [], task.id);
    return at ? `${dateTimeLabel(at)} 提醒` : '无提醒';
  };

  return (
    <div className={styles.tab}>
      <NextStep task={nextTask ?? null} busy={nextTask?.id === busyTaskId} onExplain={onExplain} onDone={(task) => void controller.setTaskStatus(task, 'done')} />
      <OverviewCard
        store={store}
        main={main}
        matterId={controller.matterId}
        caseTitle={caseTitle}
        pendingCount={pending.length}
        materialCount={materials.length}
        analysingCount={materials.length - analysed}
        materialBusy={busyMaterial || bulkRunning}
        onOpenMaterials={() => onOpenTab('files')}
      />
      {(conclusions.length > 0 || conclusionsError) && (
        <TabSection title={`采纳的结论 · ${conclusions.length}`}>
          {conclusionsError && <Text className={styles.error}>{conclusionsError}</Text>}
          {conclusions.map((conclusion) => (
            <div key={conclusion.id} className={styles.conclusion}>
              <div className={styles.fileName}>
                <Text>{conclusion.text}</Text>
                <div className={styles.muted}>{`${dateTimeLabel(conclusion.adoptedAt)} 采纳` + (conclusion.sources > 0 ? ` · 依据 ${conclusion.sources} 条` : '')}</div>
              </div>
              <Button size="small" onClick={() => void store.removeConclusion(conclusion.id)}>
                移除结论
              </Button>
            </div>
          ))}
        </TabSection>
      )}
      <TabSection
        title="期限台账"
        actions={<SeeAll onClick={() => onOpenTab('tasks')} />}
      >
        {deadlineTasks.length === 0 ? (
          <Text className={styles.muted}>当前没有期限事项，在时间线记录事件后自动推导</Text>
        ) : (
          deadlineTasks.slice(0, 5).map((task) => (
            <TaskRow
              key={task.id}
              task={task}
              busy={busyTaskId === task.id}
              reminderText={reminderText(task)}
              onExplain={onExplain}
              onStatus={(t, status) => void controller.setTaskStatus(t, status)}
            />
          ))
        )}
      </TabSection>
      <TabSection
        title="最近文件"
        actions={<SeeAll onClick={() => onOpenTab('files')} />}
      >
        {recentFiles.length > 0 ? (
          <ul className={styles.list}>
            {recentFiles.slice(0, 5).map((file) => (
              <li key={file.relativePath} className={styles.file}>
                <Text className={styles.fileName} title={file.relativePath}>
                  {file.name}
                </Text>
                <Text className={styles.muted}>{guessCategory(file.name)}</Text>
                <Text className={styles.muted}>{agoText(file.modifiedAt, now)}</Text>
                <Button size="small" onClick={() => void controller.openFile(file.relativePath)}>
                  用默认应用打开
                </Button>
              </li>
            ))}
          </ul>
        ) : (
          <Text className={styles.muted}>{filesError ?? (hasSourceFolder ? '源文件夹为空，或文件已被移动' : '尚未关联本地文件夹')}</Text>
        )}
      </TabSection>
    </div>
  );
}
