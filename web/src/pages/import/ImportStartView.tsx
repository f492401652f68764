import { Badge, Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FolderSearch, ListChecks, ScanSearch, ShieldCheck } from 'lucide-react';
import type { ImportStore } from '../../features/import/importStore';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useStore } from '../../shared/store';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXL, padding: '24px 28px', maxWidth: '960px' },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
  card: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalM,
    padding: '28px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow4,
  },
  cardTitle: { margin: 0, fontSize: tokens.fontSizeBase500, lineHeight: tokens.lineHeightBase500 },
  text: { color: tokens.colorNeutralForeground2, maxWidth: '640px' },
  assurances: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(200px, 1fr))', gap: tokens.spacingHorizontalM, margin: 0, padding: 0 },
  assurance: {
    display: 'flex',
    gap: tokens.spacingHorizontalM,
    alignItems: 'flex-start',
    padding: '16px',
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorNeutralBackground2,
    listStyle: 'none',
  },
  assuranceIcon: { flexShrink: 0, color: tokens.colorBrandForeground1 },
  assuranceText: { display: 'flex', flexDirection: 'column', gap: '2px' },
  stripTitle: { margin: 0, fontSize: tokens.fontSizeBase400 },
});

const ASSURANCES = [
  { icon: ShieldCheck, title: '源文件只读', text: '不修改原文件夹结构' },
  { icon: ScanSearch, title: '先在本机识别', text: '确认前不会创建案件' },
  { icon: ListChecks, title: '逐项可复核', text: '名称和角色都能改，文件不上传' },
];

/** The start page: what the import does and does not do, and the scan button. */
export function ImportStartView({ store }: { store: ImportStore }) {
  const styles = useStyles();
  const scanning = useStore(store.state, (s) => s.phase === 'scanning');
  const error = useStore(store.state, (s) => s.error);
  return (
    <section className={styles.page} aria-label="导入中心">
      <div>
        <h1 className={styles.title}>导入中心</h1>
        <Text className={styles.text}>把现有案件文件夹一次性转成可维护的案件空间。</Text>
      </div>
      <div className={styles.card}>
        <Badge appearance="tint" color="brand" shape="rounded">
          智能识别
        </Badge>
        <h2 className={styles.cardTitle}>{scanning ? '正在识别案件结构…' : '选择一个案件根文件夹'}</h2>
        <Text className={styles.text}>
          维墨会读取下一级目录和常见法律文件，识别案件名称、代理角色与文件数量。确认后按案件名、类型、角色在云端建案并关联这个文件夹；扫描和建案都不会改名、移动或上传原文件。
        </Text>
        <Button
          appearance="primary"
          size="large"
          disabled={scanning}
          icon={scanning ? <Spinner size="tiny" /> : <FolderSearch size={18} />}
          onClick={() => void store.scan()}
        >
          {scanning ? '正在扫描' : '选择文件夹并扫描'}
        </Button>
        <ErrorBar message={error} />
      </div>
      <section aria-labelledby="import-assurances">
        <h2 id="import-assurances" className={styles.stripTitle}>
          导入保障
        </h2>
        <ul className={styles.assurances}>
          {ASSURANCES.map(({ icon: Icon, title, text }) => (
            <li key={title} className={styles.assurance}>
              <Icon size={20} className={styles.assuranceIcon} aria-hidden />
              <span className={styles.assuranceText}>
                <Text weight="semibold">{title}</Text>
                <Text size={200}>{text}</Text>
              </span>
            </li>
          ))}
        </ul>
      </section>
    </section>
  );
}
