import { Button, Text, Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { daysBetween, formatDay, monthDay, monthGrid, monthLabel, monthStart } from '../../shared/dates';
import type { Task } from '../../shared/tasks';
import { dayHeading, dueOn, isSameDay } from './scheduleDays';
import { TaskGroup, TaskRows, type RowContext } from './TaskGroup';

const WEEKDAY_HEADER = ['一', '二', '三', '四', '五', '六', '日'];
const SHOWN_PER_DAY = 3;

const useStyles = makeStyles({
  view: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, minWidth: 0 },
  bar: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  title: { flex: '1 1 auto', fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold },
  grid: { display: 'grid', gridTemplateColumns: 'repeat(7, minmax(0, 1fr))', gap: '4px', minWidth: 0 },
  weekday: { textAlign: 'center', color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, padding: '2px 0' },
  day: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'stretch',
    gap: '2px',
    minWidth: 0,
    minHeight: '76px',
    padding: '4px 6px',
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground1,
    color: tokens.colorNeutralForeground1,
    font: 'inherit',
    textAlign: 'start',
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorSubtleBackgroundHover },
    ':focus-visible': { outline: `2px solid ${tokens.colorStrokeFocus2}`, outlineOffset: '1px' },
  },
  outside: { backgroundColor: tokens.colorNeutralBackground2, color: tokens.colorNeutralForeground4 },
  today: { border: `1px solid ${tokens.colorBrandStroke1}` },
  selected: { backgroundColor: tokens.colorBrandBackground2, border: `2px solid ${tokens.colorBrandStroke1}` },
  overdue: { boxShadow: `inset 3px 0 0 ${tokens.colorPaletteRedBorder2}` },
  number: { fontWeight: tokens.fontWeightSemibold, fontSize: tokens.fontSizeBase200 },
  todayNumber: { color: tokens.colorBrandForeground1 },
  item: {
    overflow: 'hidden',
    textOverflow: 'ellipsis',
    whiteSpace: 'nowrap',
    fontSize: tokens.fontSizeBase100,
    lineHeight: tokens.lineHeightBase200,
    paddingLeft: '4px',
    borderLeft: `2px solid ${tokens.colorNeutralStroke1}`,
  },
  deadline: { borderLeft: `2px solid ${tokens.colorPaletteDarkOrangeBorder2}` },
  estimate: { borderLeft: `2px solid ${tokens.colorPaletteBlueBorderActive}` },
  settled: { color: tokens.colorNeutralForeground4, textDecorationLine: 'line-through' },
  more: { fontSize: tokens.fontSizeBase100, color: tokens.colorNeutralForeground3 },
});

export interface MonthViewProps {
  anchor: Date;
  selected: Date;
  tasks: readonly Task[];
  context: RowContext;
  onShift: (months: number) => void;
  onSelect: (day: Date) => void;
}

/** A six-week calendar of the anchor's month, and the selected day's tasks below it. */
export function MonthView({ anchor, selected, tasks, context, onShift, onSelect }: MonthViewProps) {
  const styles = useStyles();
  const { today } = context;
  const month = monthStart(anchor);
  const current = isSameDay(month, monthStart(today));
  const inMonth = (day: Date) => day.getMonth() === month.getMonth() && day.getFullYear() === month.getFullYear();
  const tasksOf = (day: Date) => (inMonth(day) ? dueOn(tasks, formatDay(day)) : []);
  const selectedTasks = tasksOf(selected);

  return (
    <div className={styles.view}>
      <div className={styles.bar}>
        <Text className={styles.title}>{monthLabel(month)}</Text>
        <Tooltip content="上个月" relationship="label">
          <Button size="small" appearance="subtle" icon={<ChevronLeft size={16} />} onClick={() => onShift(-1)} />
        </Tooltip>
        <Button size="small" disabled={current} onClick={() => onShift(0)}>
          本月
        </Button>
        <Tooltip content="下个月" relationship="label">
          <Button size="small" appearance="subtle" icon={<ChevronRight size={16} />} onClick={() => onShift(1)} />
        </Tooltip>
      </div>
      <div className={mergeClasses('schedule-month', styles.grid)} role="group" aria-label={monthLabel(month)}>
        {WEEKDAY_HEADER.map((name) => (
          <span key={name} className={styles.weekday} aria-hidden>
            {name}
          </span>
        ))}
        {monthGrid(month)
          .flat()
          .map((day) => {
            const due = tasksOf(day);
            const outside = !inMonth(day);
            const isToday = isSameDay(day, today);
            const isSelected = isSameDay(day, selected);
            const overdue = daysBetween(day, today) < 0 && due.some((task) => task.status === 'pending');
            return (
              <button
                key={formatDay(day)}
                type="button"
                className={mergeClasses(
                  'schedule-day',
                  styles.day,
                  outside && styles.outside,
                  isToday && styles.today,
                  isSelected && styles.selected,
                  overdue && styles.overdue,
                )}
                aria-label={due.length > 0 ? `${monthDay(day)} · ${due.length} 项` : monthDay(day)}
                aria-pressed={isSelected}
                data-day={formatDay(day)}
                data-outside={outside ? 'true' : undefined}
                data-today={isToday ? 'true' : undefined}
                data-overdue={overdue ? 'true' : undefined}
                onClick={() => onSelect(day)}
              >
                <span className={mergeClasses(styles.number, isToday && styles.todayNumber)}>{day.getDate()}</span>
                {due.slice(0, SHOWN_PER_DAY).map((task) => (
                  <span
                    key={task.id}
                    className={mergeClasses(
                      styles.item,
                      task.kind === 'deadline' && styles.deadline,
                      task.kind === 'estimate' && styles.estimate,
                      task.status !== 'pending' && styles.settled,
                    )}
                    data-kind={task.kind}
                    data-settled={task.status !== 'pending' ? 'true' : undefined}
                  >
                    {task.title}
                  </span>
                ))}
                {due.length > SHOWN_PER_DAY && <span className={styles.more}>还有 {due.length - SHOWN_PER_DAY} 项</span>}
              </button>
            );
          })}
      </div>
      <TaskGroup heading={dayHeading(selected, today, selectedTasks.length)} overdue={daysBetween(selected, today) < 0}>
        {selectedTasks.length === 0 ? <Text>这天没有安排</Text> : <TaskRows tasks={selectedTasks} context={context} withContainer />}
      </TaskGroup>
    </div>
  );
}
