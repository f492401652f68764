import { ProgressBar, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { CaseCandidate } from '../../platform/bridgeRecords';

const useStyles = makeStyles({
  panel: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalM,
    padding: '20px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow4,
    alignSelf: 'start',
    minWidth: 0,
  },
  kicker: { color: tokens.colorBrandForeground1 },
  name: { margin: 0, fontSize: tokens.fontSizeBase500, lineHeight: tokens.lineHeightBase500, overflowWrap: 'anywhere' },
  heading: { margin: 0, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold },
  confidence: { display: 'flex', justifyContent: 'space-between' },
  list: { margin: 0, paddingLeft: '18px', display: 'flex', flexDirection: 'column', gap: '2px', overflowWrap: 'anywhere' },
  note: { color: tokens.colorNeutralForeground3 },
});

function EvidenceList({ title, items }: { title: string; items: readonly string[] }) {
  const styles = useStyles();
  return (
    <div>
      <h3 className={styles.heading}>{title}</h3>
      <ul className={styles.list}>
        {items.map((item, index) => (
          <li key={index}>{item}</li>
        ))}
      </ul>
    </div>
  );
}

/** Why the scanner thinks the active folder is a case. */
export function EvidencePanel({ candidate }: { candidate: CaseCandidate }) {
  const styles = useStyles();
  return (
    <aside className={styles.panel} aria-label="识别依据">
      <Text size={200} weight="semibold" className={styles.kicker}>
        识别依据
      </Text>
      <h2 className={styles.name}>{candidate.suggestedName}</h2>
      <div>
        <div className={styles.confidence}>
          <h3 className={styles.heading}>识别可信度</h3>
          <Text weight="semibold">{candidate.confidence}%</Text>
        </div>
        <ProgressBar value={Math.min(1, Math.max(0, candidate.confidence / 100))} thickness="large" aria-label="识别可信度" />
      </div>
      <EvidenceList title="判断理由" items={candidate.reasons} />
      <EvidenceList title="文件样本" items={candidate.sampleFiles} />
      <Text size={200} className={styles.note}>
        只建立案件索引，不修改这个文件夹。
      </Text>
    </aside>
  );
}
