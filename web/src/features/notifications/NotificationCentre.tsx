import { useEffect, useState } from 'react';
import {
  Button,
  MessageBar,
  MessageBarActions,
  MessageBarBody,
  Popover,
  PopoverSurface,
  PopoverTrigger,
  Text,
  Tooltip,
  makeStyles,
  mergeClasses,
  tokens,
} from '@fluentui/react-components';
import { Bell, RefreshCw } from 'lucide-react';
import { userMessage } from '../../cloud/userMessage';
import { useRailButtonStyles } from '../../shared/controls/railButtonStyles';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { useStore } from '../../shared/store';
import type { Target } from '../../shared/targets';
import { toast } from '../../shared/toast';
import { groupRows, rowOf, type Notification, type NotificationRow } from './notificationRows';
import type { NotificationStore } from './notificationStore';

const useStyles = makeStyles({
  badge: { backgroundColor: tokens.colorPaletteRedBackground3 },
  surface: { width: 'min(380px, calc(100vw - 100px))', maxHeight: 'min(560px, calc(100vh - 40px))', padding: 0, display: 'flex', flexDirection: 'column' },
  header: { display: 'flex', alignItems: 'center', gap: '6px', padding: '12px 12px 8px' },
  heading: { flexGrow: 1, margin: 0, fontSize: tokens.fontSizeBase400 },
  filter: { padding: '0 12px 8px' },
  list: { flex: 1, minHeight: 0, overflowY: 'auto', padding: '0 6px 8px' },
  groupLabel: { margin: '8px 6px 4px', fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3, fontWeight: tokens.fontWeightRegular },
  row: {
    display: 'flex',
    flexDirection: 'column',
    gap: '3px',
    width: '100%',
    padding: '8px 8px',
    border: 'none',
    borderRadius: tokens.borderRadiusMedium,
    background: 'transparent',
    color: 'inherit',
    textAlign: 'left',
    cursor: 'pointer',
    font: 'inherit',
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
  },
  unread: { backgroundColor: tokens.colorNeutralBackground2 },
  line: { display: 'flex', alignItems: 'center', gap: '6px', minWidth: 0 },
  title: { flexGrow: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  time: { flexShrink: 0, color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  meta: { fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground2 },
  danger: { color: tokens.colorPaletteRedForeground1 },
  warning: { color: tokens.colorPaletteDarkOrangeForeground1 },
  summary: { fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3 },
  empty: { padding: '24px 16px', textAlign: 'center', color: tokens.colorNeutralForeground3 },
  dot: { width: '6px', height: '6px', borderRadius: '50%', flexShrink: 0, backgroundColor: tokens.colorBrandBackground },
});

export function notificationButtonName(unread: number): string {
  return unread > 0 ? `通知，${unread} 条未读` : '通知';
}

type Filter = 'unread' | 'all';
const FILTERS = [
  { key: 'unread', label: '未读' },
  { key: 'all', label: '全部' },
] as const;

function Row({ row, onChoose }: { row: NotificationRow; onChoose: () => void }) {
  const styles = useStyles();
  const kind = row.notification.kind;
  return (
    <button type="button" className={mergeClasses(styles.row, row.unread && styles.unread)} onClick={onChoose} aria-label={row.unread ? `未读：${row.title}` : row.title}>
      <span className={styles.line}>
        {row.unread && <span className={styles.dot} aria-hidden />}
        <Text weight="bold" className={styles.title}>
          {row.title}
        </Text>
        <span className={styles.time}>{row.time}</span>
      </span>
      <span className={styles.line}>
        {kind !== 'reminder' && row.kindLabel && <StatusBadge variant={kind === 'daily_report' ? 'accent' : 'ghost'}>{row.kindLabel}</StatusBadge>}
        {row.meta && <span className={mergeClasses(styles.meta, row.tone === 'danger' && styles.danger, row.tone === 'warning' && styles.warning)}>{row.meta}</span>}
      </span>
      {row.summary && row.summary !== row.meta && (
        <Tooltip content={row.notification.body ?? ''} relationship="description">
          <span className={styles.summary}>{row.summary}</span>
        </Tooltip>
      )}
    </button>
  );
}

export interface NotificationCentreProps {
  store: NotificationStore;
  onOpenTarget: (target: Target | null, notification: Notification) => void;
  now?: () => Date;
}

/** The rail's bell: unread count, and a popover that lists notifications by day and opens what they point to. */
export function NotificationCentre({ store, onOpenTarget, now = () => new Date() }: NotificationCentreProps) {
  const styles = useStyles();
  const rail = useRailButtonStyles();
  const state = useStore(store.state, (s) => s);
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState<Filter>('unread');
  const [marking, setMarking] = useState(false);

  useEffect(() => store.watch(() => {}, true), [store]);
  useEffect(() => {
    store.setPanelOpener(() => setOpen(true));
    return () => store.setPanelOpener(null);
  }, [store]);
  useEffect(() => {
    if (open) void store.load();
  }, [open, store]);

  const today = now();
  const shown = state.records.filter((record) => filter === 'all' || !record.readAt);
  const groups = groupRows(
    shown.map((record) => rowOf(record, today)),
    today,
  );
  const badge = state.unread > 99 ? '99+' : state.unread > 0 ? String(state.unread) : null;

  async function markAll(): Promise<void> {
    setMarking(true);
    try {
      await store.markAllRead();
    } catch (error) {
      toast.error(userMessage(error, '标记失败'));
    } finally {
      setMarking(false);
    }
  }

  async function choose(notification: Notification): Promise<void> {
    setOpen(false);
    try {
      if (!notification.readAt) await store.markRead(notification.id);
      onOpenTarget(await store.resolveTarget(notification.refType, notification.refId), notification);
    } catch (error) {
      toast.error(userMessage(error, '打开通知失败'));
    }
  }

  return (
    <Popover open={open} onOpenChange={(_event, data) => setOpen(data.open)} positioning="after-top" withArrow={false}>
      <PopoverTrigger disableButtonEnhancement>
        <Button appearance="subtle" className={rail.button} icon={<Bell size={18} />} title="通知" aria-label={notificationButtonName(state.unread)}>
          通知
          {badge && (
            <span className={mergeClasses(rail.badge, styles.badge)} aria-hidden>
              {badge}
            </span>
          )}
        </Button>
      </PopoverTrigger>
      <PopoverSurface className={styles.surface} aria-label="通知">
        <div className={styles.header}>
          <h2 className={styles.heading}>通知</h2>
          <Button appearance="subtle" size="small" aria-label="刷新" icon={<RefreshCw size={14} />} disabled={state.loading} onClick={() => void store.load()} />
          <Button size="small" disabled={marking || state.unread === 0} onClick={() => void markAll()}>
            全部已读
          </Button>
        </div>
        <div className={styles.filter}>
          <SegmentedChoice options={FILTERS} value={filter} onChange={setFilter} ariaLabel="通知筛选" fill />
        </div>
        {state.error && (
          <MessageBar intent="error">
            <MessageBarBody>{state.error}</MessageBarBody>
            <MessageBarActions>
              <Button size="small" disabled={state.loading} onClick={() => void store.load()}>
                重试
              </Button>
            </MessageBarActions>
          </MessageBar>
        )}
        <div className={styles.list}>
          {shown.length === 0 && !(state.error && state.records.length === 0) && (
            <div className={styles.empty}>{filter === 'unread' ? '没有未读通知' : '还没有通知。期限提醒、办案日报与系统消息会出现在这里。'}</div>
          )}
          {groups.map((group, index) => (
            <section key={`${group.label}-${index}`} aria-label={group.label}>
              <h3 className={styles.groupLabel}>{group.label}</h3>
              {group.rows.map((row) => (
                <Row key={row.notification.id} row={row} onChoose={() => void choose(row.notification)} />
              ))}
            </section>
          ))}
        </div>
      </PopoverSurface>
    </Popover>
  );
}
