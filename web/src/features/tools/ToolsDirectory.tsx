import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { DIRECTORY_FOOTNOTE, SERVER_CATEGORY, findLocalTool, serverKey, toolCategories } from './localTools';
import type { CatalogueState } from './serverCalculators';

const useStyles = makeStyles({
  directory: { display: 'flex', flexDirection: 'column', gap: '18px', minWidth: 0 },
  section: { display: 'flex', flexDirection: 'column', gap: '6px' },
  heading: { margin: 0, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold, color: tokens.colorNeutralForeground2 },
  rows: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '6px' },
  row: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: '2px',
    width: '100%',
    padding: '10px 14px',
    borderRadius: tokens.borderRadiusLarge,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground1,
    color: tokens.colorNeutralForeground1,
    textAlign: 'start',
    font: 'inherit',
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
    ':focus-visible': { outline: `2px solid ${tokens.colorStrokeFocus2}` },
  },
  description: { color: tokens.colorNeutralForeground3, overflowWrap: 'anywhere' },
  failed: { display: 'flex', flexDirection: 'column', gap: '8px', alignItems: 'flex-start' },
  footnote: { color: tokens.colorNeutralForeground3 },
});

function ToolRow({ name, description, onOpen }: { name: string; description: string; onOpen: () => void }) {
  const styles = useStyles();
  return (
    <li>
      <button type="button" className={styles.row} onClick={onOpen}>
        <Text weight="semibold">{name}</Text>
        <Text size={200} className={styles.description}>
          {description}
        </Text>
      </button>
    </li>
  );
}

export interface ToolsDirectoryProps {
  catalogue: CatalogueState;
  onRetry: () => void;
  onOpen: (selection: string) => void;
}

/** Every tool by category, the service's calculators under their own, and the disclaimer. */
export function ToolsDirectory({ catalogue, onRetry, onOpen }: ToolsDirectoryProps) {
  const styles = useStyles();
  const hasServerSection = catalogue.status !== 'ready' || catalogue.calculators.length > 0;
  return (
    <div className={styles.directory}>
      {toolCategories.map((category) => (
        <section key={category.label} className={styles.section} aria-label={category.label}>
          <h2 className={styles.heading}>{category.label}</h2>
          <ul className={styles.rows}>
            {category.tools.map((key) => {
              const tool = findLocalTool(key)!;
              return <ToolRow key={key} name={tool.name} description={tool.description} onOpen={() => onOpen(key)} />;
            })}
          </ul>
        </section>
      ))}
      {hasServerSection && (
        <section className={styles.section} aria-label={SERVER_CATEGORY}>
          <h2 className={styles.heading}>{SERVER_CATEGORY}</h2>
          {catalogue.status === 'loading' && <Spinner size="tiny" labelPosition="after" label="正在加载计算器目录…" />}
          {catalogue.status === 'failed' && (
            <div className={styles.failed}>
              <ErrorBar message={catalogue.message} />
              <Button size="small" onClick={onRetry}>
                重试
              </Button>
            </div>
          )}
          {catalogue.status === 'ready' && (
            <ul className={styles.rows}>
              {catalogue.calculators.map((calculator) => (
                <ToolRow key={calculator.id} name={calculator.label} description={calculator.basis} onOpen={() => onOpen(serverKey(calculator.id))} />
              ))}
            </ul>
          )}
        </section>
      )}
      <Text size={200} className={styles.footnote}>
        {DIRECTORY_FOOTNOTE}
      </Text>
    </div>
  );
}
