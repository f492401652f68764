import { Button, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel } from '../../shared/dates';
import type { MatterEvent } from '../../shared/events/matterEvent';
import { payloadRows } from '../../shared/events/trackEvents';
import { eventName, type ProcedureTrack } from '../../shared/tracks';

const useStyles = makeStyles({
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column' },
  row: {
    display: 'grid',
    gridTemplateColumns: '88px minmax(0, 1fr)',
    columnGap: tokens.spacingHorizontalL,
    padding: `${tokens.spacingVerticalM} 0`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  side: { display: 'flex', flexDirection: 'column', alignItems: 'flex-start', gap: tokens.spacingVerticalXS },
  date: { fontWeight: tokens.fontWeightSemibold, fontVariantNumeric: 'tabular-nums' },
  body: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  name: { margin: 0, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold },
  revoked: { color: tokens.colorNeutralForeground3, textDecorationLine: 'line-through' },
  fact: { color: tokens.colorNeutralForeground2, overflowWrap: 'anywhere' },
  factLabel: { color: tokens.colorNeutralForeground3 },
});

export interface EventRowsProps {
  events: readonly MatterEvent[];
  track: ProcedureTrack | null | undefined;
  onRevoke: (event: MatterEvent) => void;
}

/** The case's events in the service's order; a revoked one stays, marked 已撤销. */
export function EventRows({ events, track, onRevoke }: EventRowsProps) {
  const styles = useStyles();
  return (
    <ul className={styles.list}>
      {events.map((event) => {
        const code = event.type ?? '';
        const revoked = Boolean(event.revokedAt);
        return (
          <li key={event.id} className={styles.row} data-revoked={revoked ? 'true' : undefined}>
            <div className={styles.side}>
              <Text className={styles.date}>{dayLabel(event.occurredAt ?? '')}</Text>
              {revoked ? (
                <StatusBadge variant="ghost">已撤销</StatusBadge>
              ) : (
                <Button size="small" appearance="subtle" onClick={() => onRevoke(event)}>
                  撤销
                </Button>
              )}
            </div>
            <div className={styles.body}>
              <h4 className={mergeClasses(styles.name, revoked && styles.revoked)}>{eventName(track, code)}</h4>
              {payloadRows(event.payload, track?.events.find((type) => type.code === code)).map((row, index) => (
                <Text key={index} size={200} className={styles.fact}>
                  <span className={styles.factLabel}>{row.label}：</span>
                  {row.value}
                </Text>
              ))}
            </div>
          </li>
        );
      })}
    </ul>
  );
}
