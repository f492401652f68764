import { Button, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { PanelLeftClose } from 'lucide-react';
import type { ReactNode } from 'react';

const useStyles = makeStyles({
  header: { display: 'flex', alignItems: 'center', gap: '6px', padding: '10px 8px 6px', minHeight: '32px' },
  title: { flexGrow: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  count: { color: tokens.colorNeutralForeground3, marginLeft: '6px' },
});

export interface PaneHeaderProps {
  title: string;
  count?: number;
  actions?: ReactNode;
  onCollapse: () => void;
}

/** The head of the side pane that every pane page shares; the shell drags the window by it. */
export function PaneHeader({ title, count, actions, onCollapse }: PaneHeaderProps) {
  const styles = useStyles();
  return (
    <div className={`pane-header ${styles.header}`} data-vemo-drag-region>
      <Tooltip content="收起侧栏（⌘⇧S）" relationship="description">
        <Button appearance="subtle" size="small" aria-label="收起侧栏" icon={<PanelLeftClose size={16} />} onClick={onCollapse} />
      </Tooltip>
      <Text weight="semibold" className={styles.title} data-vemo-drag-region>
        {title}
        {count !== undefined && <span className={styles.count}>{count}</span>}
      </Text>
      {actions}
    </div>
  );
}
