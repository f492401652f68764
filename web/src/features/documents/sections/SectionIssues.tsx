import { useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import type { ValidationIssue } from './sectionModel';
import { SHOWN_ISSUES, issueLines, type IssueLine } from './sectionIssues';

const useStyles = makeStyles({
  list: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS, marginTop: tokens.spacingVerticalS },
  line: { display: 'flex', alignItems: 'baseline', gap: tokens.spacingHorizontalS },
  toggle: { alignSelf: 'flex-start', minWidth: 0, paddingInline: 0 },
});

function Line({ line }: { line: IssueLine }) {
  const styles = useStyles();
  return (
    <div className={styles.line}>
      <StatusBadge variant={line.tag === '错误' ? 'bad' : 'warn'}>{line.tag}</StatusBadge>
      <Text size={200}>{line.text}</Text>
    </div>
  );
}

/** The issues under a section; nothing when it has none. */
export function SectionIssues({ issues }: { issues: readonly ValidationIssue[] }) {
  const styles = useStyles();
  const [open, setOpen] = useState(false);
  const { placeholders, others } = issueLines(issues);
  if (!placeholders && others.length === 0) return null;
  const hidden = Math.max(0, others.length - SHOWN_ISSUES);
  const shown = open ? others : others.slice(0, SHOWN_ISSUES);
  return (
    <div className={styles.list}>
      {placeholders && <Line line={placeholders} />}
      {shown.map((line, index) => (
        <Line key={index} line={line} />
      ))}
      {hidden > 0 && (
        <Button appearance="transparent" size="small" className={styles.toggle} onClick={() => setOpen(!open)}>
          {open ? '收起' : `还有 ${hidden} 项`}
        </Button>
      )}
    </div>
  );
}
