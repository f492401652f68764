import { useCallback, useEffect, useMemo, useState } from 'react';
import {
  Button,
  MessageBar,
  MessageBarActions,
  MessageBarBody,
  SearchBox,
  Tab,
  TabList,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { FolderInput, Plus, RefreshCw } from 'lucide-react';
import { userMessage } from '../../cloud/userMessage';
import type { CaseItem } from '../../features/cases/caseListSnapshot';
import { ALL_ROLES, caseListRows, ROLE_FILTERS, SEGMENTS, segmentCounts, shownRows, type CaseListRow, type SegmentKey } from '../../features/cases/caseListRows';
import { CaseTable } from '../../features/cases/CaseTable';
import { DeleteCasesDialog } from '../../features/cases/DeleteCasesDialog';
import { deleteCases, deletedText, DELETE_FAILED } from '../../features/cases/deleteCases';
import { RegistrationSyncDialog } from '../../features/import/RegistrationSyncDialog';
import { NewCaseDialog } from '../../features/newcase/NewCaseDialog';
import { createNewCaseStore } from '../../features/newcase/newCaseStore';
import { useIntakeDictation } from '../../features/voice/useDictation';
import { useSessionServices } from '../../features/session/sessionServices';
import type { PageProps } from '../../frame/pageProps';
import type { ChatImport } from '../../shared/chatImport';
import { deleteLocalCase } from '../../platform/caseBridge';
import { newUuid } from '../../platform/newUuid';
import { searchCauses } from '../../shared/causes/caseCauses';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { useStore } from '../../shared/store';
import { toast } from '../../shared/toast';
import { createUploader } from '../../shared/upload/uploads';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, padding: '24px 28px', minWidth: 0 },
  heading: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalM },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
  count: { color: tokens.colorNeutralForeground3 },
  actions: { marginLeft: 'auto', display: 'flex', gap: tokens.spacingHorizontalS },
  filters: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalM },
  tabs: { flexShrink: 0 },
  search: { flex: '1 1 200px', minWidth: '160px', maxWidth: '320px' },
  role: { minWidth: '132px' },
  segmentCount: { marginLeft: tokens.spacingHorizontalXS, color: tokens.colorNeutralForeground3 },
  bulk: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorBrandBackground2,
  },
  bulkText: { marginRight: 'auto' },
});

const NO_CASES = '还没有案件。新建一个，或从文件夹导入。';
const NO_MATCH = '没有匹配的案件，换个筛选或关键词试试。';
const LOADING = '正在加载案件…';

/** The tenant's cases, filtered by segment, role and search; opens, imports and deletes cases. */
export function CaseListPage({ frame }: PageProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const { snapshot, loading, error } = useStore(frame.snapshot.state, (s) => s);
  const segmentSignal = useStore(frame.state, (s) => s.signals.segment);
  const [segment, setSegment] = useState<SegmentKey>('all');
  const [search, setSearch] = useState('');
  const [role, setRole] = useState<string>(ALL_ROLES);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [deleting, setDeleting] = useState<CaseItem[]>([]);
  const [syncing, setSyncing] = useState(false);
  const createSignal = useStore(frame.state, (s) => s.signals.createCase);
  const chatSignal = useStore(frame.state, (s) => s.signals.chatImport);
  const tracks = useStore(frame.snapshot.state, (s) => s.snapshot.tracks);
  const [creating, setCreating] = useState(false);
  const [newCase] = useState(() =>
    createNewCaseStore({
      calls: {
        extractCaseMeta: api.main.extractCaseMeta,
        searchCauses: (caseType, keyword) => searchCauses(api.main, caseType, keyword),
        createMatter: api.main.createMatter,
        updateMatter: api.main.updateMatter,
        createDraft: api.main.intakeDrafts.create,
        createChatDraft: api.main.intakeDrafts.fromChat,
        uploadAndRecognize: createUploader(api.main.files).uploadAndRecognize,
      },
      now: () => new Date(),
      newUuid,
    }),
  );
  useEffect(() => newCase.dispose, [newCase]);

  const rows = useMemo(() => caseListRows(snapshot), [snapshot]);
  const counts = useMemo(() => segmentCounts(rows), [rows]);
  const shown = useMemo(() => shownRows(rows, { segment, role, search }), [rows, segment, role, search]);
  // Only cases still in the snapshot stay selected.
  const selectedItems = rows.filter((row) => selected.has(row.item.id)).map((row) => row.item);
  const segmentLabel = SEGMENTS.find((entry) => entry.key === segment)?.label ?? '全部';
  const reload = useCallback(() => void frame.snapshot.reload(), [frame]);

  useEffect(() => {
    if (segmentSignal.n === 0) return;
    const wanted = SEGMENTS.find((entry) => entry.label === segmentSignal.value);
    if (wanted) setSegment(wanted.key);
    frame.consumeSignal('segment');
  }, [frame, segmentSignal]);

  const openNewCase = useCallback(
    (chat: ChatImport | null) => {
      newCase.openFor(chat);
      setCreating(true);
    },
    [newCase],
  );
  useEffect(() => {
    if (createSignal === 0) return;
    openNewCase(null);
    frame.consumeSignal('create');
  }, [frame, createSignal, openNewCase]);
  useEffect(() => {
    if (!chatSignal.value) return;
    openNewCase(chatSignal.value);
    frame.consumeSignal('chatImport');
  }, [frame, chatSignal, openNewCase]);

  const saveNewCase = async () => {
    const created = await newCase.save();
    if (!created) return;
    if (created.warning) toast.warn(`案件「${created.title}」已创建，${created.warning}`);
    else toast.success(`案件「${created.title}」已创建`);
    setCreating(false);
    await frame.openCaseById(created.matterId, created.draftId ? 'intake' : undefined, created.draftId ?? undefined);
  };

  // The sync dialog closes by itself with its last registration; it opens again only from the warning bar.
  const noPending = snapshot.pendingLocals.length === 0;
  useEffect(() => {
    if (noPending) setSyncing(false);
  }, [noPending]);

  // Stable, so that a change of selection draws only the rows whose box changed.
  const select = useCallback(
    (ids: string[], on: boolean) =>
      setSelected((current) => {
        const next = new Set(current);
        for (const id of ids) {
          if (on) next.add(id);
          else next.delete(id);
        }
        return next;
      }),
    [],
  );
  const open = useCallback((row: CaseListRow) => frame.openCaseRow(row.item), [frame]);

  const remove = async (items: CaseItem[]) => {
    await deleteCases(items, { batchDelete: (ids) => api.main.batchDeleteMatters(ids), deleteLocalCase });
    setSelected(new Set());
    toast.success(deletedText(items.length));
    reload();
  };

  const emptyText = rows.length > 0 ? NO_MATCH : loading ? LOADING : NO_CASES;

  return (
    <section className={styles.page} aria-label="案件">
      <div className={`page-heading-row ${styles.heading}`}>
        <h1 className={styles.title}>{segment === 'all' ? '全部案件' : segmentLabel}</h1>
        <Text className={styles.count}>{shown.length} 件</Text>
        <div className={styles.actions}>
          <Button icon={<RefreshCw size={16} />} disabled={loading} onClick={reload}>
            刷新
          </Button>
          <Button icon={<FolderInput size={16} />} onClick={() => frame.navigate('import')}>
            从文件夹导入
          </Button>
          <Button appearance="primary" icon={<Plus size={16} />} onClick={() => openNewCase(null)}>
            新建案件
          </Button>
        </div>
      </div>

      {error && (
        <MessageBar intent="error">
          <MessageBarBody>{error}</MessageBarBody>
          <MessageBarActions>
            <Button size="small" onClick={reload}>
              重试
            </Button>
          </MessageBarActions>
        </MessageBar>
      )}
      {snapshot.pendingLocals.length > 0 && (
        <MessageBar intent="warning">
          <MessageBarBody>有 {snapshot.pendingLocals.length} 个旧版本登记的本机文件夹还没有云端案件，列表里不显示它们。</MessageBarBody>
          <MessageBarActions>
            <Button size="small" onClick={() => setSyncing(true)}>
              去处理
            </Button>
          </MessageBarActions>
        </MessageBar>
      )}

      <div className={styles.filters}>
        <TabList className={styles.tabs} aria-label="案件范围" size="small" selectedValue={segment} onTabSelect={(_event, data) => setSegment(data.value as SegmentKey)}>
          {SEGMENTS.map((entry) => (
            <Tab key={entry.key} value={entry.key}>
              {entry.label}
              <span className={styles.segmentCount}>{counts[entry.key]}</span>
            </Tab>
          ))}
        </TabList>
        <SearchBox
          className={styles.search}
          aria-label="搜索案件"
          placeholder="搜索案件、案号或法院"
          value={search}
          onChange={(_event, data) => setSearch(data.value)}
        />
        <OptionSelect className={styles.role} ariaLabel="按代理角色筛选" value={role} options={ROLE_FILTERS} onChange={setRole} />
      </div>

      {selectedItems.length > 0 && (
        <div className={styles.bulk} role="toolbar" aria-label="批量操作">
          <Text className={styles.bulkText}>已选 {selectedItems.length} 个案件</Text>
          <Button size="small" onClick={() => setSelected(new Set())}>
            取消
          </Button>
          <Button size="small" appearance="primary" onClick={() => setDeleting(selectedItems)}>
            删除所选
          </Button>
        </div>
      )}

      <CaseTable
        label={`${segmentLabel}案件列表`}
        rows={shown}
        emptyText={emptyText}
        selected={selected}
        onSelect={select}
        onOpen={open}
        onRetryDetails={reload}
      />

      <RegistrationSyncDialog
        main={api.main}
        registrations={snapshot.pendingLocals}
        open={syncing}
        onClose={() => setSyncing(false)}
        onChanged={reload}
      />
      <NewCaseDialog
        open={creating}
        store={newCase}
        main={api.main}
        tracks={tracks}
        dictate={useIntakeDictation}
        onClose={() => setCreating(false)}
        onSave={() => void saveNewCase()}
      />
      <DeleteCasesDialog items={deleting} onDelete={remove} describe={(failure) => userMessage(failure, DELETE_FAILED)} onClose={() => setDeleting([])} />
    </section>
  );
}
