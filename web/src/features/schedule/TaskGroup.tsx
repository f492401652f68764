import type { ReactNode } from 'react';
import { Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { containerTitle, type Task } from '../../shared/tasks';
import { ScheduleRow } from './ScheduleRow';

const useStyles = makeStyles({
  group: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  heading: { margin: `0 0 ${tokens.spacingVerticalXS}`, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold },
  overdue: { color: tokens.colorPaletteRedForeground1 },
  placeholder: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalXS,
    padding: `${tokens.spacingVerticalXXL} ${tokens.spacingHorizontalL}`,
    borderRadius: tokens.borderRadiusLarge,
    border: `1px dashed ${tokens.colorNeutralStroke2}`,
    alignItems: 'center',
    textAlign: 'center',
  },
  hint: { color: tokens.colorNeutralForeground3 },
});

/** What every row of the page shares: the busy and focused task, the containers' titles and the actions. */
export interface RowContext {
  busyTaskId: string | null;
  focusedTaskId: string | null;
  matterTitles: Readonly<Record<string, string>>;
  workspaceTitles: Readonly<Record<string, string>>;
  onSettle: (task: Task, status: string) => void;
  onExplain: (task: Task) => void;
  onOpenCase: (matterId: string) => void;
  today: Date;
}

export function TaskRows({ tasks, context, withContainer }: { tasks: readonly Task[]; context: RowContext; withContainer: boolean }) {
  const { busyTaskId, focusedTaskId, matterTitles, workspaceTitles, onSettle, onExplain, onOpenCase, today } = context;
  return (
    <>
      {tasks.map((task) => {
        const title = containerTitle(task, matterTitles, workspaceTitles);
        const matterId = task.matterId;
        const container = !withContainer
          ? null
          : matterId
            ? { kind: 'matter' as const, title, onOpen: () => onOpenCase(matterId) }
            : task.workspaceId
              ? { kind: 'workspace' as const, title }
              : null;
        return (
          <ScheduleRow
            key={task.id}
            task={task}
            busy={busyTaskId === task.id}
            focused={focusedTaskId === task.id}
            container={container}
            onSettle={onSettle}
            onExplain={onExplain}
            today={today}
          />
        );
      })}
    </>
  );
}

/** A titled group of rows; the heading is marked when the group is overdue. */
export function TaskGroup({ heading, overdue = false, children }: { heading: string; overdue?: boolean; children: ReactNode }) {
  const styles = useStyles();
  return (
    <section className={styles.group} aria-label={heading}>
      <h3 className={mergeClasses(styles.heading, overdue && styles.overdue)} data-overdue={overdue ? 'true' : undefined}>
        {heading}
      </h3>
      {children}
    </section>
  );
}

export function SchedulePlaceholder({ title, hint }: { title: string; hint: string }) {
  const styles = useStyles();
  return (
    <div className={styles.placeholder}>
      <Text weight="semibold">{title}</Text>
      <Text className={styles.hint}>{hint}</Text>
    </div>
  );
}
