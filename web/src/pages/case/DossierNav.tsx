import { useState } from 'react';
import { Button, Text, ToggleButton, Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import {
  Bookmark,
  CalendarCheck,
  ChevronDown,
  ChevronRight,
  ClipboardList,
  Clock,
  FilePen,
  FileText,
  Gavel,
  LayoutDashboard,
  NotebookPen,
  Users,
  type LucideIcon,
} from 'lucide-react';
import type { MergedRow } from '../../features/materials/mergeRows';
import type { CaseTab } from '../../frame/navigation';
import { dayLabel } from '../../shared/dates';
import { REFERENCES_FULL, type ReferenceSet } from '../../shared/referenceSet';
import { useStore } from '../../shared/store';
import { sortByDue, type Task } from '../../shared/tasks';
import { toast } from '../../shared/toast';
import { DOSSIER_GROUPS, dossierSlice } from './dossier';

const useStyles = makeStyles({
  nav: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0, overflowY: 'auto' },
  heading: { margin: `0 0 ${tokens.spacingVerticalS}`, fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold },
  group: { display: 'flex', alignItems: 'center', gap: '2px' },
  groupButton: { flex: 1, justifyContent: 'flex-start', minWidth: 0 },
  count: { marginLeft: 'auto', color: tokens.colorNeutralForeground3 },
  items: { listStyle: 'none', margin: 0, padding: `0 0 ${tokens.spacingVerticalXS} ${tokens.spacingHorizontalL}` },
  item: { display: 'flex', alignItems: 'center', gap: '2px', minWidth: 0 },
  itemButton: { flex: 1, minWidth: 0, justifyContent: 'flex-start', fontWeight: tokens.fontWeightRegular },
  itemText: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  itemMeta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, marginLeft: tokens.spacingHorizontalXS, whiteSpace: 'nowrap' },
  active: { backgroundColor: tokens.colorBrandBackground2 },
  referenced: { color: tokens.colorBrandForeground1 },
});

const GROUP_ICONS: Record<CaseTab, LucideIcon> = {
  overview: LayoutDashboard,
  files: FileText,
  docs: FilePen,
  tasks: CalendarCheck,
  timeline: Clock,
  parties: Users,
  intake: ClipboardList,
  records: NotebookPen,
  execution: Gavel,
};

export type DossierChoice = { kind: 'group'; key: CaseTab } | { kind: 'task'; id: string } | { kind: 'material'; row: MergedRow };

export interface DossierNavProps {
  rows: MergedRow[];
  pendingTasks: Task[];
  eventCount: number;
  selected: MergedRow | null;
  references: ReferenceSet;
  onChoose: (choice: DossierChoice) => void;
}

/** 案卷: the case's groups, its first materials (with their reference toggles) and its first pending tasks. */
export function DossierNav({ rows, pendingTasks, eventCount, selected, references, onChoose }: DossierNavProps) {
  const styles = useStyles();
  const referenced = useStore(references.items, (s) => s);
  const [open, setOpen] = useState({ files: true, tasks: true });
  const counts: Partial<Record<CaseTab, number>> = { files: rows.length, tasks: pendingTasks.length, timeline: eventCount };
  const files = dossierSlice(rows);
  const tasks = sortByDue(pendingTasks).slice(0, 8);

  const fileItems = (
    <ul className={styles.items}>
      {files.shown.map((row) => {
        const cloud = row.cloud;
        const isReferenced = cloud !== null && referenced.some((item) => item.fileId === cloud.fileId);
        return (
          <li key={row.key} className={styles.item} data-place={row.place} data-referenced={isReferenced ? 'true' : undefined}>
            <Tooltip content={row.name} relationship="description">
              <Button
                appearance="subtle"
                size="small"
                className={mergeClasses(styles.itemButton, selected?.key === row.key && styles.active)}
                aria-current={selected?.key === row.key ? 'true' : undefined}
                onClick={() => onChoose({ kind: 'material', row })}
              >
                <span className={styles.itemText}>{row.name}</span>
                <span className={styles.itemMeta}>{row.category}</span>
              </Button>
            </Tooltip>
            {cloud && (
              <Tooltip content={isReferenced ? '移出重点参考' : '加入重点参考（问答时重点看这份）'} relationship="description">
                <ToggleButton
                  size="small"
                  appearance="subtle"
                  checked={isReferenced}
                  className={mergeClasses(isReferenced && styles.referenced)}
                  icon={<Bookmark size={14} />}
                  aria-label={isReferenced ? `移出重点参考：${row.name}` : `加入重点参考：${row.name}`}
                  onClick={() => {
                    if (!references.toggle({ fileId: cloud.fileId, title: cloud.title || row.name, category: cloud.category })) toast.warn(REFERENCES_FULL);
                  }}
                />
              </Tooltip>
            )}
          </li>
        );
      })}
      {files.more && (
        <li>
          <Button appearance="transparent" size="small" onClick={() => onChoose({ kind: 'group', key: 'files' })}>
            {files.more}
          </Button>
        </li>
      )}
    </ul>
  );

  const taskItems = (
    <ul className={styles.items}>
      {tasks.map((task) => (
        <li key={task.id} className={styles.item}>
          <Tooltip content={task.title ?? ''} relationship="description">
            <Button appearance="subtle" size="small" className={styles.itemButton} onClick={() => onChoose({ kind: 'task', id: task.id })}>
              <span className={styles.itemText}>{task.title ?? ''}</span>
              <span className={styles.itemMeta}>{typeof task.dueAt === 'string' && task.dueAt ? dayLabel(task.dueAt.slice(0, 10)) : '无期限'}</span>
            </Button>
          </Tooltip>
        </li>
      ))}
    </ul>
  );

  return (
    <nav className={styles.nav} aria-label="案卷">
      <h3 className={styles.heading}>案卷</h3>
      {DOSSIER_GROUPS.map(({ key, label }) => {
        const count = counts[key] ?? 0;
        const expandable = (key === 'files' || key === 'tasks') && count > 0;
        const expanded = expandable && open[key as 'files' | 'tasks'];
        const Icon = GROUP_ICONS[key];
        return (
          <div key={key}>
            <div className={styles.group}>
              {expandable && (
                <Button
                  size="small"
                  appearance="transparent"
                  icon={expanded ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
                  aria-label={expanded ? `收起${label}` : `展开${label}`}
                  onClick={() => setOpen((current) => ({ ...current, [key]: !expanded }))}
                />
              )}
              <Tooltip content={`在办理模式打开${label}`} relationship="description">
                <Button appearance="subtle" className={styles.groupButton} icon={<Icon size={16} />} onClick={() => onChoose({ kind: 'group', key })}>
                  {label}
                  {count > 0 && <Text className={styles.count}>{count}</Text>}
                </Button>
              </Tooltip>
            </div>
            {expanded && (key === 'files' ? fileItems : taskItems)}
          </div>
        );
      })}
    </nav>
  );
}
