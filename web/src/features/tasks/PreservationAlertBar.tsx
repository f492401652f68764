import { Button, MessageBar, MessageBarActions, MessageBarBody, MessageBarTitle } from '@fluentui/react-components';
import { dayLabel, daysLeftLabel } from '../../shared/dates';
import { UNNAMED_MEASURE, preservationMeasure, type PreservationAlert } from '../../shared/preservation';

export interface PreservationAlertBarProps {
  alert: PreservationAlert;
  /** The title of the alert's case, when known. */
  matterTitle?: string | null;
  /** "去续行": the host opens the task's case. */
  onRenew: () => void;
}

export function preservationAlertTitle(alert: PreservationAlert): string {
  const measure = preservationMeasure(alert.task) ?? UNNAMED_MEASURE;
  return alert.level === 'overdue' ? `${measure}已过届满日` : `${measure}即将届满`;
}

export function preservationAlertIntent(alert: PreservationAlert): 'warning' | 'error' {
  return alert.level === 'warn' ? 'warning' : 'error';
}

export function preservationAlertText(alert: PreservationAlert, matterTitle?: string | null): string {
  const due = alert.task.dueAt ? `${dayLabel(alert.task.dueAt)} 届满` : '';
  return [matterTitle ?? '', due, daysLeftLabel(alert.days)].filter((part) => part !== '').join(' · ');
}

/** The most urgent preservation deadline, kept in view on the schedule and the workbench. */
export function PreservationAlertBar({ alert, matterTitle, onRenew }: PreservationAlertBarProps) {
  return (
    <MessageBar className="schedule-messagebar" intent={preservationAlertIntent(alert)}>
      <MessageBarBody>
        <MessageBarTitle>{preservationAlertTitle(alert)}</MessageBarTitle>
        {preservationAlertText(alert, matterTitle)}
      </MessageBarBody>
      <MessageBarActions>
        <Button size="small" onClick={onRenew}>
          去续行
        </Button>
      </MessageBarActions>
    </MessageBar>
  );
}
