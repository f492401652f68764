import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { Dialog, DialogSurface, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import {
  Briefcase,
  Calculator,
  FileText,
  FolderKanban,
  Layers,
  NotebookPen,
  Paperclip,
  Search,
  StickyNote,
  Zap,
  type LucideIcon,
} from 'lucide-react';
import { useStore } from '../shared/store';
import { cloudGroups, filterGroups, highlighted, localGroups, moveHighlight, type PaletteActions, type PaletteIcon } from './paletteItems';
import type { PaletteSearch } from './paletteSearch';
import type { CaseItem } from '../features/cases/caseListSnapshot';

const ICONS: Record<PaletteIcon, LucideIcon> = {
  case: Briefcase,
  action: Zap,
  tool: Calculator,
  view: Layers,
  matter: Briefcase,
  workspace: FolderKanban,
  document: FileText,
  material: Paperclip,
  note: StickyNote,
  record: NotebookPen,
};

const useStyles = makeStyles({
  surface: {
    position: 'fixed',
    top: '10vh',
    left: 0,
    right: 0,
    margin: '0 auto',
    width: 'min(640px, 92vw)',
    maxWidth: 'min(640px, 92vw)',
    maxHeight: 'min(680px, 72vh)',
    padding: 0,
    display: 'flex',
    flexDirection: 'column',
    overflow: 'hidden',
  },
  field: { display: 'flex', alignItems: 'center', gap: '8px', padding: '12px 16px', borderBottom: `1px solid ${tokens.colorNeutralStroke2}` },
  input: {
    flex: 1,
    minWidth: 0,
    border: 'none',
    outline: 'none',
    background: 'transparent',
    color: tokens.colorNeutralForeground1,
    fontSize: tokens.fontSizeBase400,
    fontFamily: 'inherit',
  },
  list: { flex: 1, minHeight: 0, overflowY: 'auto', padding: '6px 8px', margin: 0 },
  groupLabel: { display: 'block', padding: '8px 8px 4px', color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  item: { display: 'flex', alignItems: 'center', gap: '10px', padding: '7px 10px', borderRadius: tokens.borderRadiusMedium, cursor: 'pointer' },
  active: { backgroundColor: tokens.colorNeutralBackground1Selected },
  itemText: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  ellipsis: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  empty: { padding: '24px', textAlign: 'center', color: tokens.colorNeutralForeground3 },
  footer: {
    display: 'flex',
    gap: '14px',
    alignItems: 'center',
    padding: '8px 16px',
    borderTop: `1px solid ${tokens.colorNeutralStroke2}`,
    color: tokens.colorNeutralForeground3,
    fontSize: tokens.fontSizeBase200,
  },
  grow: { flex: 1 },
  key: { fontFamily: tokens.fontFamilyMonospace, marginRight: '4px' },
});

export interface PaletteProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  cases: CaseItem[];
  actions: PaletteActions;
  search: PaletteSearch;
}

/** Finds cases, actions, tools, pages and cloud records by typing; choosing one runs it and closes. */
export function Palette({ open, onOpenChange, cases, actions, search }: PaletteProps) {
  const styles = useStyles();
  const [query, setQuery] = useState('');
  const [current, setCurrent] = useState<string | null>(null);
  const cloud = useStore(search.state, (s) => s);
  const listRef = useRef<HTMLDivElement>(null);

  const groups = useMemo(
    () => [...filterGroups(localGroups(cases, actions), query), ...cloudGroups(cloud.result, actions.openTarget)],
    [cases, actions, query, cloud.result],
  );
  const items = useMemo(() => groups.flatMap((group) => group.items), [groups]);
  const active = highlighted(items, current);

  useEffect(() => {
    if (!active) return;
    listRef.current?.querySelector(`[data-item-id="${CSS.escape(active.id)}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [active]);

  // However the palette closes (Esc, a click outside, Ctrl+K, a choice), it forgets what was typed.
  useEffect(() => {
    if (open) return;
    setQuery('');
    setCurrent(null);
    search.close();
  }, [open, search]);

  const close = () => onOpenChange(false);

  function choose(id: string): void {
    const item = items.find((candidate) => candidate.id === id);
    close();
    item?.run();
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>): void {
    // keyCode 229: the input method has the key.
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setCurrent(moveHighlight(items, active?.id ?? null, event.key === 'ArrowDown' ? 1 : -1));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (active) choose(active.id);
    }
  }

  const optionId = (id: string) => `palette-option-${id}`;

  return (
    <Dialog open={open} onOpenChange={(_event, data) => (data.open ? onOpenChange(true) : close())}>
      <DialogSurface className={styles.surface} aria-label="命令面板">
        <div className={styles.field}>
          <Search size={18} aria-hidden />
          <input
            className={styles.input}
            autoFocus
            value={query}
            placeholder="搜索案件、文书、材料、页面与操作…"
            aria-label="搜索案件、文书、材料、页面与操作"
            role="combobox"
            aria-expanded
            aria-controls="palette-results"
            aria-activedescendant={active ? optionId(active.id) : undefined}
            onChange={(event) => {
              setQuery(event.target.value);
              search.change(event.target.value);
            }}
            onKeyDown={onKeyDown}
          />
        </div>
        <div className={styles.list} id="palette-results" role="listbox" aria-label="结果" ref={listRef}>
          {items.length === 0 && <div className={styles.empty}>{cloud.searching ? '正在检索云端…' : '没有匹配的结果'}</div>}
          {groups.map((group) => (
            <div key={group.label} role="group" aria-label={group.label}>
              <Text className={styles.groupLabel} aria-hidden>
                {group.label}
              </Text>
              {group.items.map((item) => {
                const Icon = ICONS[item.icon];
                const isActive = item.id === active?.id;
                return (
                  <div
                    key={item.id}
                    id={optionId(item.id)}
                    data-item-id={item.id}
                    role="option"
                    aria-selected={isActive}
                    className={mergeClasses(styles.item, isActive && styles.active)}
                    onMouseMove={() => setCurrent(item.id)}
                    onClick={() => choose(item.id)}
                  >
                    <Icon size={16} aria-hidden />
                    <span className={styles.itemText}>
                      <span className={styles.ellipsis}>{item.label}</span>
                      {item.hint && <span className={mergeClasses(styles.hint, styles.ellipsis)}>{item.hint}</span>}
                    </span>
                  </div>
                );
              })}
            </div>
          ))}
        </div>
        <div className={styles.footer}>
          <span className={styles.grow}>{cloud.searching ? '正在检索云端…' : ''}</span>
          <span>
            <span className={styles.key}>↑↓</span>选择
          </span>
          <span>
            <span className={styles.key}>↵</span>打开
          </span>
          <span>
            <span className={styles.key}>Esc</span>关闭
          </span>
        </div>
      </DialogSurface>
    </Dialog>
  );
}
