import type { ReactNode } from 'react';
import { Button, makeStyles, tokens } from '@fluentui/react-components';
import { BookOpen, Calculator, FilePlus2, FileSearch, LayoutGrid, Timer } from 'lucide-react';
import { WidgetFrame } from './WidgetFrame';

const useStyles = makeStyles({
  grid: { display: 'grid', gridTemplateColumns: 'repeat(3, minmax(0, 1fr))', gap: tokens.spacingHorizontalS },
  button: { display: 'flex', flexDirection: 'column', gap: '4px', height: 'auto', padding: tokens.spacingVerticalS, minWidth: 0 },
});

export interface Shortcut {
  label: string;
  icon: ReactNode;
  run: () => void;
}

export interface ShortcutsWidgetProps {
  newDocument: () => void;
  newReview: () => void;
  statutes: () => void;
  feeTool: () => void;
  deadlineTool: () => void;
  tools: () => void;
}

/** 常用功能: six buttons. */
export function ShortcutsWidget(props: ShortcutsWidgetProps) {
  const styles = useStyles();
  const shortcuts: Shortcut[] = [
    { label: '起草文书', icon: <FilePlus2 size={18} />, run: props.newDocument },
    { label: '审查合同', icon: <FileSearch size={18} />, run: props.newReview },
    { label: '法条检索', icon: <BookOpen size={18} />, run: props.statutes },
    { label: '诉讼费', icon: <Calculator size={18} />, run: props.feeTool },
    { label: '期限计算', icon: <Timer size={18} />, run: props.deadlineTool },
    { label: '全部工具', icon: <LayoutGrid size={18} />, run: props.tools },
  ];
  return (
    <WidgetFrame title="常用功能" span={4}>
      <div className={styles.grid}>
        {shortcuts.map((shortcut) => (
          <Button key={shortcut.label} appearance="subtle" className={styles.button} onClick={shortcut.run}>
            {shortcut.icon}
            <span>{shortcut.label}</span>
          </Button>
        ))}
      </div>
    </WidgetFrame>
  );
}
