import type { ReactNode } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { ResultCard } from './ResultCard';
import type { ToolResult } from './toolResult';
import './tools.css';

/** Where a tool shows: the tools page, or the frame's side drawer. */
export type ToolPlace = 'page' | 'drawer';

const useStyles = makeStyles({
  column: { display: 'flex', flexDirection: 'column', gap: '10px', minWidth: 0 },
  kicker: { color: tokens.colorNeutralForeground3, textTransform: 'none', letterSpacing: '0.02em' },
  form: {
    display: 'flex',
    flexDirection: 'column',
    gap: '14px',
    padding: '16px 18px',
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    minWidth: 0,
  },
  note: {
    display: 'flex',
    flexDirection: 'column',
    gap: '6px',
    padding: '12px 14px',
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground3,
    color: tokens.colorNeutralForeground2,
    overflowWrap: 'anywhere',
  },
});

export interface ToolLayoutProps {
  place: ToolPlace;
  section: string;
  form: ReactNode;
  result: ToolResult;
  note: ReactNode;
}

function Kicker({ children }: { children: string }) {
  const styles = useStyles();
  return (
    <Text size={200} weight="semibold" className={styles.kicker}>
      {children}
    </Text>
  );
}

/** On the page: the form, then the result with its note. In the drawer: the result first. */
export function ToolLayout({ place, section, form, result, note }: ToolLayoutProps) {
  const styles = useStyles();
  const formCard = (
    <div className={styles.form} role="group" aria-label={section}>
      {form}
    </div>
  );
  const notePanel = (
    <aside className={styles.note} aria-label="计算依据">
      <Text weight="semibold">计算依据</Text>
      <Text size={200}>{note}</Text>
    </aside>
  );
  if (place === 'drawer') {
    return (
      <div className={styles.column}>
        <ResultCard result={result} />
        <Kicker>{section}</Kicker>
        {formCard}
        {notePanel}
      </div>
    );
  }
  return (
    <div className="tool-page">
      <div className="tool-columns">
        <div className={styles.column}>
          <Kicker>{section}</Kicker>
          {formCard}
        </div>
        <div className={styles.column}>
          <Kicker>估算结果</Kicker>
          <ResultCard result={result} />
          {notePanel}
        </div>
      </div>
    </div>
  );
}
