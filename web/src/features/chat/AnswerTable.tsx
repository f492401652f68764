import { useRef, useState, type ReactNode } from 'react';
import { Button, Dialog, DialogBody, DialogContent, DialogSurface, DialogTitle, makeStyles, tokens } from '@fluentui/react-components';
import { Copy, Maximize2, X } from 'lucide-react';
import { copyText } from '../../shared/copyText';
import { tableAsTsv } from './tableText';

const useStyles = makeStyles({
  box: { position: 'relative', margin: '8px 0' },
  tools: { display: 'flex', justifyContent: 'flex-end', gap: '4px' },
  scroll: {
    overflowX: 'auto',
    '& table': { borderCollapse: 'collapse', minWidth: '100%' },
    '& th, & td': { border: `1px solid ${tokens.colorNeutralStroke2}`, padding: '4px 8px', textAlign: 'start', verticalAlign: 'top' },
    '& th': { backgroundColor: tokens.colorNeutralBackground3 },
  },
  wide: { width: 'min(96vw, 1200px)', maxWidth: 'min(96vw, 1200px)' },
});

/** A Markdown table in a scroll box, with copy as tab-separated text and a larger view. */
export function AnswerTable({ children }: { children: ReactNode }) {
  const styles = useStyles();
  const ref = useRef<HTMLTableElement>(null);
  const [wide, setWide] = useState(false);
  return (
    <div className={styles.box}>
      <div className={styles.tools}>
        <Button
          size="small"
          appearance="subtle"
          icon={<Copy size={14} />}
          title="复制表格，可粘贴到 Excel / Word"
          aria-label="复制表格，可粘贴到 Excel / Word"
          onClick={() => ref.current && void copyText(tableAsTsv(ref.current), '已复制表格')}
        />
        <Button size="small" appearance="subtle" icon={<Maximize2 size={14} />} title="放大查看" aria-label="放大查看" onClick={() => setWide(true)} />
      </div>
      <div className={styles.scroll}>
        <table ref={ref}>{children}</table>
      </div>
      <Dialog open={wide} onOpenChange={(_, data) => setWide(data.open)}>
        <DialogSurface className={styles.wide}>
          <DialogBody>
            <DialogTitle action={<Button appearance="subtle" aria-label="关闭" icon={<X size={16} />} onClick={() => setWide(false)} />}>表格</DialogTitle>
            <DialogContent className={styles.scroll}>
              <table>{children}</table>
            </DialogContent>
          </DialogBody>
        </DialogSurface>
      </Dialog>
    </div>
  );
}
