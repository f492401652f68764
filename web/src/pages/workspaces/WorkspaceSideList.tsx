import { Button, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { Plus } from 'lucide-react';
import { kindLabel, statusBadge, type ListFilter, type Workspace } from '../../features/workspaces/workspaceModel';
import { PaneActionsPortal, PanePortal } from '../../frame/PanePortal';
import { letterAvatarStyle, rowButtonStyle } from '../../shared/controls/rowStyles';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';
import { dateTimeLabel } from '../../shared/dates';

const useStyles = makeStyles({
  filter: { padding: '0 8px 6px' },
  list: { listStyle: 'none', margin: 0, padding: '0 8px 8px', display: 'flex', flexDirection: 'column', gap: '2px' },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: '8px',
    width: '100%',
    padding: '7px 8px',
    ...rowButtonStyle,
  },
  selected: { backgroundColor: tokens.colorSubtleBackgroundSelected },
  avatar: letterAvatarStyle('28px'),
  text: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  title: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  line: { fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  empty: { display: 'block', padding: '8px 16px', color: tokens.colorNeutralForeground3 },
  count: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

const FILTERS = [
  { key: 'active', label: '进行中' },
  { key: 'all', label: '全部' },
] as const;

export interface WorkspaceSideListProps {
  workspaces: Workspace[] | null;
  loading: boolean;
  filter: ListFilter;
  selectedId: string | null;
  onFilter: (filter: ListFilter) => void;
  onSelect: (workspace: Workspace) => void;
  onCreate: () => void;
}

/** The side pane: the count, 新建工作区, the filter and one row per workspace. */
export function WorkspaceSideList({ workspaces, loading, filter, selectedId, onFilter, onSelect, onCreate }: WorkspaceSideListProps) {
  const styles = useStyles();
  const shown = workspaces ?? [];
  return (
    <>
      <PaneActionsPortal>
        <Text className={styles.count} aria-label="工作区数量">
          {shown.length}
        </Text>
        <Button size="small" appearance="subtle" icon={<Plus size={14} />} onClick={onCreate}>
          新建工作区
        </Button>
      </PaneActionsPortal>
      <PanePortal>
        <div className={styles.filter}>
          <SegmentedChoice options={FILTERS} value={filter} onChange={onFilter} ariaLabel="工作区范围" fill />
        </div>
        {shown.length === 0 ? (
          <Text className={styles.empty}>{loading || workspaces === null ? '正在加载…' : '还没有工作区'}</Text>
        ) : (
          <ul className={styles.list} aria-label="工作区列表">
            {shown.map((workspace) => {
              const kind = kindLabel(workspace.kind);
              return (
                <li key={workspace.id}>
                  <button
                    type="button"
                    className={mergeClasses(styles.row, workspace.id === selectedId && styles.selected)}
                    aria-current={workspace.id === selectedId ? 'page' : undefined}
                    onClick={() => onSelect(workspace)}
                  >
                    <span className={styles.avatar} aria-hidden>
                      {kind.charAt(0)}
                    </span>
                    <span className={styles.text}>
                      <span className={styles.title}>{workspace.title}</span>
                      <span className={styles.line}>{`${kind} · ${statusBadge(workspace.status).label} · ${dateTimeLabel(workspace.updatedAt)}`}</span>
                    </span>
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </PanePortal>
    </>
  );
}
