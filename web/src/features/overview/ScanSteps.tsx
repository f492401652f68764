import { Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Check } from 'lucide-react';
import type { ScanPhase } from './overviewStore';

const useStyles = makeStyles({
  steps: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS },
  step: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  stepMark: { width: '20px', textAlign: 'center', color: tokens.colorNeutralForeground3 },
});

function stepState(scan: ScanPhase, index: number): 'done' | 'active' | 'waiting' {
  const order = ['uploading', 'analyzing', 'generating'];
  const at = order.indexOf(scan.phase);
  if (at === index) return 'active';
  return at > index ? 'done' : 'waiting';
}

/** The one-click scan's three steps, the current one spinning. */
export function ScanSteps({ scan }: { scan: ScanPhase }) {
  const styles = useStyles();
  const labels = [
    scan.phase === 'uploading' ? `上传材料 ${scan.done}/${scan.total}` : '上传材料',
    scan.phase === 'analyzing' && scan.remaining !== null ? `识别解析 · 还剩 ${scan.remaining} 份` : '识别解析',
    '生成概览',
  ];
  return (
    <ol className={styles.steps} aria-label="扫描步骤">
      {labels.map((label, index) => {
        const state = stepState(scan, index);
        return (
          <li key={index} className={styles.step} data-state={state}>
            <span className={styles.stepMark}>
              {state === 'done' ? <Check size={14} aria-label="已完成" /> : state === 'active' ? <Spinner size="extra-tiny" /> : index + 1}
            </span>
            <Text>{label}</Text>
          </li>
        );
      })}
    </ol>
  );
}
