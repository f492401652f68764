import { Text, makeStyles, mergeClasses, shorthands, tokens } from '@fluentui/react-components';
import { Check } from 'lucide-react';
import type { ProcedureTrack } from '../../shared/tracks';
import type { CaseBundle } from './caseBundle';
import { stageSteps } from './caseProgress';
import { NARROW_WINDOW } from './caseLayout';

const useStyles = makeStyles({
  panel: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalM,
    padding: tokens.spacingHorizontalL,
    borderRadius: tokens.borderRadiusLarge,
    ...shorthands.border('1px', 'solid', tokens.colorNeutralStroke2),
    backgroundColor: tokens.colorNeutralBackground1,
    minWidth: 0,
  },
  heading: { margin: 0, fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold, overflowWrap: 'anywhere' },
  steps: {
    listStyle: 'none',
    margin: 0,
    padding: 0,
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    // Below the tabs (narrow windows) the stages run in rows, so the panel stays short.
    [NARROW_WINDOW]: { flexDirection: 'row', flexWrap: 'wrap', columnGap: tokens.spacingHorizontalL },
  },
  step: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, color: tokens.colorNeutralForeground3 },
  dot: {
    flexShrink: 0,
    width: '18px',
    height: '18px',
    borderRadius: '50%',
    display: 'inline-flex',
    alignItems: 'center',
    justifyContent: 'center',
    ...shorthands.border('1.5px', 'solid', tokens.colorNeutralStroke1),
    boxSizing: 'border-box',
  },
  done: { color: tokens.colorNeutralForeground2 },
  doneDot: { backgroundColor: tokens.colorBrandBackground, ...shorthands.borderColor(tokens.colorBrandBackground), color: tokens.colorNeutralForegroundOnBrand },
  current: { color: tokens.colorBrandForeground1, fontWeight: tokens.fontWeightSemibold },
  currentDot: { ...shorthands.borderColor(tokens.colorBrandStroke1), ...shorthands.borderWidth('5px') },
  note: { color: tokens.colorNeutralForeground2, overflowWrap: 'anywhere' },
  reminders: { display: 'flex', justifyContent: 'space-between', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  fixed: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, lineHeight: tokens.lineHeightBase200 },
});

const NOT_MODELLED = '这条程序线尚未建模，期限暂不自动生成';

export interface ProgressPanelProps {
  /** Null: not modelled; undefined: the tracks could not be loaded. */
  track: ProcedureTrack | null | undefined;
  stageCode: string | null;
  /** Null until the case's bundle is loaded. */
  bundle: CaseBundle | null;
}

/** Where the case stands on its procedure track, and its reminders. */
export function ProgressPanel({ track, stageCode, bundle }: ProgressPanelProps) {
  const styles = useStyles();
  const plan = bundle?.plan;
  const planReason = plan && plan.applicable === false && plan.reason ? plan.reason : null;
  const pendingReminders = bundle ? bundle.reminders.filter((reminder) => reminder.status === 'pending').length : 0;

  return (
    <section className={styles.panel} aria-label="办理进程">
      <h2 className={styles.heading}>{track ? `办理进程 · ${track.name}` : '办理进程'}</h2>
      {track === null && <Text className={styles.note}>{planReason ?? NOT_MODELLED}</Text>}
      {track === undefined && <Text className={styles.note}>轨道信息不可用</Text>}
      {track && (
        <ol className={styles.steps}>
          {stageSteps(track, stageCode).map((step) => (
            <li
              key={step.code}
              className={mergeClasses(styles.step, step.state === 'done' && styles.done, step.state === 'current' && styles.current)}
              data-state={step.state}
              aria-current={step.state === 'current' ? 'step' : undefined}
            >
              <span className={mergeClasses(styles.dot, step.state === 'done' && styles.doneDot, step.state === 'current' && styles.currentDot)} aria-hidden>
                {step.state === 'done' && <Check size={11} strokeWidth={3} />}
              </span>
              <span>{step.name}</span>
            </li>
          ))}
        </ol>
      )}
      {track && planReason && <Text className={styles.note}>{planReason}</Text>}
      {bundle && (
        <div className={styles.reminders}>
          <Text weight="semibold">提醒</Text>
          <Text>{`${pendingReminders} 条待发 · 共 ${bundle.reminders.length} 条`}</Text>
        </div>
      )}
      <Text className={styles.fixed}>阶段由记录的案件事件自动推导，不能手动切换；期限与提醒随事件生成。</Text>
    </section>
  );
}
