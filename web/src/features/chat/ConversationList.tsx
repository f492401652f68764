import { useState, type MouseEvent } from 'react';
import { Button, Checkbox, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Spinner, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { ListChecks, MoreHorizontal, Plus } from 'lucide-react';
import { userMessage } from '../../cloud/userMessage';
import { dateTimeLabel } from '../../shared/dates';
import { useStore } from '../../shared/store';
import { toast } from '../../shared/toast';
import type { ConversationCalls } from './chatController';
import type { ConversationRecord } from './chatModel';
import { DeleteDialog, RenameDialog } from './ConversationDialogs';
import { pageCount, type ConversationRail } from './conversationRail';

const useStyles = makeStyles({
  box: { display: 'flex', flexDirection: 'column', minHeight: 0, flexGrow: 1 },
  tools: { display: 'flex', alignItems: 'center', gap: '4px', padding: '4px 8px' },
  heading: { flexGrow: 1, color: tokens.colorNeutralForeground3 },
  list: { flexGrow: 1, overflowY: 'auto', padding: '0 6px', display: 'flex', flexDirection: 'column', gap: '2px' },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: '6px',
    padding: '6px 8px',
    borderRadius: '6px',
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
  },
  current: { backgroundColor: tokens.colorNeutralBackground1Selected },
  rowText: { flexGrow: 1, minWidth: 0, display: 'flex', flexDirection: 'column' },
  ellipsis: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  second: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  pager: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: '4px', padding: '6px 8px', fontSize: tokens.fontSizeBase200 },
  note: { padding: '12px', color: tokens.colorNeutralForeground3 },
});

export interface ConversationListProps {
  rail: ConversationRail;
  calls: Pick<ConversationCalls, 'patch' | 'delete' | 'batchDelete'>;
  activeId: string | null;
  caseName: (matterId: string) => string | null;
  onOpen: (conversation: ConversationRecord) => void;
  onNew: () => void;
  onDeleted: (ids: string[]) => void;
}

/** "最近会话": pages of 20, batch deletion, and each row's rename, archive and delete. */
export function ConversationList({ rail, calls, activeId, caseName, onOpen, onNew, onDeleted }: ConversationListProps) {
  const styles = useStyles();
  const state = useStore(rail.state, (s) => s);
  const [batch, setBatch] = useState(false);
  const [chosen, setChosen] = useState<string[]>([]);
  const [renaming, setRenaming] = useState<ConversationRecord | null>(null);
  const [deleting, setDeleting] = useState<ConversationRecord[] | null>(null);
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const pages = pageCount(state.total);

  const goTo = (page: number) => {
    setChosen([]);
    void rail.load(page);
  };
  const toggleChosen = (id: string) => setChosen((ids) => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]));
  const allChosen = state.records.length > 0 && state.records.every((r) => chosen.includes(r.id));
  const someChosen = chosen.length > 0 && !allChosen;

  const archive = async (record: ConversationRecord) => {
    const status = record.status === 'archived' ? 'active' : 'archived';
    try {
      const updated = await calls.patch(record.id, { status });
      rail.upsert({ ...record, ...readPatched(updated), status });
      toast.success(status === 'archived' ? '已归档' : '已取消归档');
    } catch (e) {
      toast.error(userMessage(e, '操作失败，请重试'));
    }
  };

  const remove = async (records: ConversationRecord[]) => {
    const ids = records.map((r) => r.id);
    if (ids.length === 1) await calls.delete(ids[0]);
    else await calls.batchDelete(ids);
    setChosen([]);
    setBatch(false);
    onDeleted(ids);
    void rail.removed(ids);
    toast.success(ids.length > 1 ? `已删除 ${ids.length} 个对话` : '已删除对话');
  };

  const secondLine = (record: ConversationRecord) => {
    const owner = record.matterId ? (caseName(record.matterId) ?? '案件') : '通用问答';
    return `${owner} · ${record.status === 'archived' ? '已归档' : dateTimeLabel(record.updatedAt)}`;
  };

  return (
    <div className={styles.box}>
      <div className={styles.tools}>
        <Text size={200} weight="semibold" className={styles.heading}>
          最近会话
        </Text>
        <Button size="small" appearance="subtle" icon={<Plus size={14} />} onClick={onNew}>
          新建对话
        </Button>
        <Button
          size="small"
          appearance={batch ? 'primary' : 'subtle'}
          icon={<ListChecks size={14} />}
          title="批量删除"
          onClick={() => {
            setBatch(!batch);
            setChosen([]);
          }}
        >
          批量管理
        </Button>
      </div>
      {batch && (
        <div className={styles.tools}>
          <Checkbox
            label="全选"
            title="全选本页"
            checked={allChosen ? true : someChosen ? 'mixed' : false}
            onChange={() => setChosen(allChosen ? [] : state.records.map((r) => r.id))}
          />
          <Text size={200} className={styles.heading}>
            已选 {chosen.length}
          </Text>
          <Button
            size="small"
            onClick={() => {
              setBatch(false);
              setChosen([]);
            }}
          >
            取消
          </Button>
          <Button size="small" appearance="primary" title="删除所选会话" disabled={chosen.length === 0} onClick={() => setDeleting(state.records.filter((r) => chosen.includes(r.id)))}>
            删除
          </Button>
        </div>
      )}
      <div className={styles.list} role="list" aria-label="最近会话">
        {state.loading && state.records.length === 0 && <Spinner size="tiny" />}
        {state.error && (
          <div className={styles.note} role="alert">
            <Text>{state.error}</Text>{' '}
            <Button size="small" onClick={() => void rail.reload()}>
              重试
            </Button>
          </div>
        )}
        {state.records.map((record) => {
          const title = record.title || '未命名会话';
          const click = () => (batch ? toggleChosen(record.id) : onOpen(record));
          const onContext = (event: MouseEvent) => {
            event.preventDefault();
            setMenuFor(record.id);
          };
          return (
            <div
              key={record.id}
              role="listitem"
              className={mergeClasses(styles.row, record.id === activeId && styles.current)}
              aria-current={record.id === activeId || undefined}
              onClick={click}
              onContextMenu={onContext}
            >
              {batch && <Checkbox aria-label={`选择 ${title}`} checked={chosen.includes(record.id)} onClick={(e) => e.stopPropagation()} onChange={() => toggleChosen(record.id)} />}
              <div className={styles.rowText}>
                <Text className={styles.ellipsis}>{title}</Text>
                <Text className={mergeClasses(styles.second, styles.ellipsis)}>{secondLine(record)}</Text>
              </div>
              <Menu open={menuFor === record.id} onOpenChange={(_, d) => setMenuFor(d.open ? record.id : null)}>
                <MenuTrigger disableButtonEnhancement>
                  <Button size="small" appearance="transparent" aria-label={`${title} 的更多操作`} icon={<MoreHorizontal size={14} />} onClick={(e) => e.stopPropagation()} />
                </MenuTrigger>
                <MenuPopover onClick={(e) => e.stopPropagation()}>
                  <MenuList>
                    <MenuItem onClick={() => setRenaming(record)}>重命名</MenuItem>
                    <MenuItem onClick={() => void archive(record)}>{record.status === 'archived' ? '取消归档' : '归档'}</MenuItem>
                    <MenuItem onClick={() => setDeleting([record])}>删除</MenuItem>
                  </MenuList>
                </MenuPopover>
              </Menu>
            </div>
          );
        })}
      </div>
      {pages > 1 && (
        <div className={styles.pager}>
          <Button size="small" disabled={state.page <= 1} onClick={() => goTo(state.page - 1)}>
            上一页
          </Button>
          <span>
            {state.page} / {pages} 页 · 共 {state.total} 条
          </span>
          <Button size="small" disabled={state.page >= pages} onClick={() => goTo(state.page + 1)}>
            下一页
          </Button>
        </div>
      )}
      {renaming && (
        <RenameDialog
          current={renaming.title}
          onClose={() => setRenaming(null)}
          onSave={async (title) => {
            const updated = await calls.patch(renaming.id, { title });
            rail.upsert({ ...renaming, ...readPatched(updated), title });
            toast.success('已重命名');
          }}
        />
      )}
      {deleting && <DeleteDialog titles={deleting.map((r) => r.title)} onClose={() => setDeleting(null)} onDelete={() => remove(deleting)} />}
    </div>
  );
}

/** The fields of a patched conversation that the service returned; missing ones keep the row's. */
function readPatched(value: unknown): Partial<ConversationRecord> {
  const v = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  return typeof v.updatedAt === 'string' ? { updatedAt: v.updatedAt } : {};
}
