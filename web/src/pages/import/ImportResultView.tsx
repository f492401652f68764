import { Button, MessageBar, MessageBarBody, MessageBarTitle, Text, makeStyles, tokens } from '@fluentui/react-components';
import { CircleCheck } from 'lucide-react';
import { caseNoSentence, failedHeading, failedLine, resultSentence } from '../../features/import/importResult';
import type { ImportStore } from '../../features/import/importStore';
import { useStore } from '../../shared/store';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, padding: '24px 28px', maxWidth: '820px' },
  card: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalM,
    padding: '28px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow4,
  },
  kicker: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, color: tokens.colorPaletteGreenForeground1 },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
  sentence: { margin: 0 },
  failures: { margin: `${tokens.spacingVerticalXS} 0 0`, paddingLeft: '20px' },
  actions: { display: 'flex', gap: tokens.spacingHorizontalM },
});

/** What the import did, in sentences, with the cases that did not make it. */
export function ImportResultView({ store, onViewCases }: { store: ImportStore; onViewCases: () => void }) {
  const styles = useStyles();
  const summary = useStore(store.state, (s) => s.summary);
  const skipped = useStore(store.state, (s) => s.created?.skipped ?? 0);
  if (!summary) return null;
  const caseNos = caseNoSentence(summary.caseNoFailed);
  return (
    <section className={styles.page} aria-label="导入结果">
      <div className={styles.card}>
        <Text className={styles.kicker} weight="semibold">
          <CircleCheck size={18} aria-hidden />
          导入完成
        </Text>
        <h1 className={styles.title}>案件空间已经建立</h1>
        <Text as="p" className={styles.sentence} data-testid="import-result">
          {resultSentence(summary, skipped)}
        </Text>
        {caseNos && (
          <Text as="p" className={styles.sentence}>
            {caseNos}
          </Text>
        )}
        {summary.failed.length > 0 && (
          <MessageBar intent="error" layout="multiline">
            <MessageBarBody>
              <MessageBarTitle>{failedHeading(summary.failed.length)}</MessageBarTitle>
              <ul className={styles.failures}>
                {summary.failed.map((failure, index) => (
                  <li key={index}>{failedLine(failure)}</li>
                ))}
              </ul>
            </MessageBarBody>
          </MessageBar>
        )}
        <div className={styles.actions}>
          <Button appearance="primary" onClick={onViewCases}>
            查看案件
          </Button>
          <Button onClick={store.restart}>继续导入</Button>
        </div>
      </div>
    </section>
  );
}
