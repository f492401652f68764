import { Button, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { ExternalLink } from 'lucide-react';
import type { OfferedFacts } from './smsFacts';

const useStyles = makeStyles({
  block: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
    minWidth: 0,
  },
  row: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, minWidth: 0 },
  label: { color: tokens.colorNeutralForeground3, flex: '0 0 auto' },
  value: { flex: '1 1 auto', minWidth: 0, overflowWrap: 'anywhere' },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface SmsFactsBlockProps {
  offered: OfferedFacts;
  links: readonly string[];
  /** Writing back is possible (the case has its cloud matter) and not running. */
  canWriteBack: boolean;
  onWriteBack: () => void;
  onOpenLink: (link: string) => void;
}

/** The case number and court the SMS names that the case lacks, and the court links it carries. */
export function SmsFactsBlock({ offered, links, canWriteBack, onWriteBack, onOpenLink }: SmsFactsBlockProps) {
  const styles = useStyles();
  const found = [offered.caseNo !== null ? `案号 ${offered.caseNo}` : null, offered.court].filter((part): part is string => part !== null);
  if (found.length === 0 && links.length === 0) return null;
  return (
    <div className={styles.block} role="group" aria-label="短信里的案件信息">
      {found.length > 0 && (
        <div className={styles.row}>
          <Text className={styles.label}>识别到</Text>
          <Text className={styles.value}>{found.join(' · ')}</Text>
          <Button size="small" disabled={!canWriteBack} onClick={onWriteBack}>
            回填到案件
          </Button>
        </div>
      )}
      {links.map((link) => (
        <div key={link} className={styles.row}>
          <Tooltip content={link} relationship="description">
            <Text className={styles.value}>短信里的法院链接</Text>
          </Tooltip>
          <Button size="small" icon={<ExternalLink size={14} />} aria-label={`打开 ${link}`} onClick={() => onOpenLink(link)}>
            打开
          </Button>
        </div>
      ))}
      {links.length > 0 && <Text className={styles.hint}>文书需要在法院平台登录后查看，下载好可以拖回案卷材料。</Text>}
    </div>
  );
}
