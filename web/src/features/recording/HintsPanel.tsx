import { useState } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';
import type { RecordingHint, RecordingHints } from './recordingTypes';

const useStyles = makeStyles({
  panel: { display: 'flex', flexDirection: 'column', gap: '8px' },
  head: { display: 'flex', alignItems: 'baseline', gap: '8px' },
  muted: { color: tokens.colorNeutralForeground3 },
  groups: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(240px, 1fr))', gap: '12px' },
  group: { display: 'flex', flexDirection: 'column', gap: '6px', margin: 0, padding: 0, listStyle: 'none' },
  item: { display: 'flex', flexDirection: 'column' },
  why: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

/** The last hints the server gave; hints that disappear from the recording leave these in place. */
function useShownHints(hints: RecordingHints | null | undefined): RecordingHints | null {
  const [shown, setShown] = useState<RecordingHints | null>(null);
  if (hints && hints.asOfSegment !== shown?.asOfSegment) {
    setShown(hints);
    return hints;
  }
  return shown;
}

function HintGroup({ title, items }: { title: string; items: RecordingHint[] }) {
  const styles = useStyles();
  return (
    <div>
      <Text weight="semibold">{title}</Text>
      <ul className={styles.group} aria-label={title}>
        {items.map((item, index) => (
          <li key={`${item.title}-${index}`} className={styles.item}>
            <Text>{item.title}</Text>
            <Text className={styles.why}>{item.why}</Text>
          </li>
        ))}
      </ul>
    </div>
  );
}

/** The server's interview prompts: facts not asked about yet and the risks seen so far. */
export function HintsPanel({ hints }: { hints: RecordingHints | null | undefined }) {
  const styles = useStyles();
  const shown = useShownHints(hints);
  return (
    <section className={styles.panel} aria-label="边聊边提示">
      <div className={styles.head}>
        <Text weight="semibold">边聊边提示</Text>
        <Text size={200} className={styles.muted}>
          {shown ? `截至第 ${shown.asOfSegment} 段` : '第一段整理完后出现'}
        </Text>
      </div>
      {shown ? (
        <div className={styles.groups}>
          <HintGroup title="还没问到" items={shown.missing ?? []} />
          <HintGroup title="目前看到的风险" items={shown.risks ?? []} />
        </div>
      ) : (
        <Text className={styles.muted}>服务端每整理完一段，就会列出还没问到的事实和目前看到的风险，帮你把话问全。</Text>
      )}
    </section>
  );
}
