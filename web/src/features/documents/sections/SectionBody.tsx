import { useMemo } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { isFormFields, isList, isTable, readContent, type FieldEntry, type FormFieldsContent, type ShownContent, type TableContent } from './sectionModel';
import type { SectionLabels } from './templateLabels';
import { ValueDisplay } from './ValueDisplay';
import { visibleFields, visibleRows } from './visibleContent';

/**
 * The content of one section as read on the document page.
 * Props: `content` (members that do not hold together read as empty); `labels`, the section's label accessor (generic labels when the template gave none);
 * `liveText`, the text streamed for the section while it is being drafted (replaces the content), or null.
 */
export interface SectionBodyProps {
  content: ShownContent;
  labels: SectionLabels;
  liveText: string | null;
}

export const EMPTY_SECTION = '本节还没有内容';

const useStyles = makeStyles({
  prose: { whiteSpace: 'pre-wrap', lineHeight: tokens.lineHeightBase400, margin: 0 },
  streaming: { whiteSpace: 'pre-wrap', lineHeight: tokens.lineHeightBase400, margin: 0, color: tokens.colorNeutralForeground2 },
  empty: { color: tokens.colorNeutralForeground3 },
  list: { margin: 0, paddingInlineStart: '1.5em', lineHeight: tokens.lineHeightBase400 },
  tableScroll: { overflowX: 'auto', maxWidth: '100%' },
  table: { borderCollapse: 'collapse', fontSize: tokens.fontSizeBase300 },
  cell: {
    minWidth: '240px',
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    padding: `${tokens.spacingVerticalXS} ${tokens.spacingHorizontalS}`,
    textAlign: 'left',
    verticalAlign: 'top',
  },
  head: { backgroundColor: tokens.colorNeutralBackground3, fontWeight: tokens.fontWeightSemibold },
  pairs: { display: 'grid', gridTemplateColumns: 'max-content 1fr', columnGap: tokens.spacingHorizontalL, rowGap: tokens.spacingVerticalXS, margin: 0 },
  label: { color: tokens.colorNeutralForeground3 },
  value: { margin: 0 },
  group: { marginTop: tokens.spacingVerticalM },
  groupTitle: { display: 'block', marginBottom: tokens.spacingVerticalXS },
  entry: { marginTop: tokens.spacingVerticalS, paddingLeft: tokens.spacingHorizontalM, borderLeft: `2px solid ${tokens.colorNeutralStroke2}` },
  entryTitle: { display: 'block', color: tokens.colorNeutralForeground2, marginBottom: tokens.spacingVerticalXXS },
});

function Empty() {
  const styles = useStyles();
  return <Text className={styles.empty}>{EMPTY_SECTION}</Text>;
}

function Pairs({ fields, label }: { fields: FieldEntry[]; label: (key: string) => string }) {
  const styles = useStyles();
  return (
    <dl className={styles.pairs}>
      {fields.map((field, index) => (
        <div key={`${field.key}-${index}`} style={{ display: 'contents' }}>
          <dt className={styles.label}>{label(field.key)}</dt>
          <dd className={styles.value}>
            <ValueDisplay value={field.value} />
          </dd>
        </div>
      ))}
    </dl>
  );
}

function TableView({ content }: { content: TableContent }) {
  const styles = useStyles();
  const rows = visibleRows(content);
  if (rows.length === 0) return <Empty />;
  if (content.columns.length <= 1) {
    return (
      <ol className={styles.list}>
        {rows.map((row, index) => (
          <li key={index}>
            <ValueDisplay value={row[0] ?? ''} />
          </li>
        ))}
      </ol>
    );
  }
  return (
    <div className={styles.tableScroll}>
      <table className={styles.table}>
        <thead>
          <tr>
            {content.columns.map((column, index) => (
              <th key={index} className={`${styles.cell} ${styles.head}`}>
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, rowIndex) => (
            <tr key={rowIndex}>
              {content.columns.map((_column, index) => (
                <td key={index} className={styles.cell}>
                  <ValueDisplay value={row[index] ?? ''} />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function FormFieldsView({ content, labels }: { content: FormFieldsContent; labels: SectionLabels }) {
  const styles = useStyles();
  const { fields, groups } = visibleFields(content);
  if (fields.length === 0 && groups.length === 0) return <Empty />;
  return (
    <div>
      {fields.length > 0 && <Pairs fields={fields} label={labels.field} />}
      {groups.map((group) => (
        <section key={group.key} className={styles.group}>
          <Text weight="semibold" className={styles.groupTitle}>
            {labels.group(group.key)}
          </Text>
          {group.entries.map((entry) => {
            const variant = labels.variant(group.key, entry.variant);
            return (
              <div key={entry.number} className={styles.entry}>
                <Text size={200} className={styles.entryTitle}>
                  {variant ? `${entry.number}. ${variant}` : `${entry.number}.`}
                </Text>
                <Pairs fields={entry.fields} label={(key) => labels.groupField(group.key, key)} />
              </div>
            );
          })}
        </section>
      ))}
    </div>
  );
}

export function SectionBody({ content: given, labels, liveText }: SectionBodyProps) {
  const styles = useStyles();
  const content = useMemo(() => readContent(given), [given]);
  if (liveText !== null) return <p className={styles.streaming}>{liveText === '' ? '…' : liveText}</p>;
  if (isList(content)) {
    if (content.items.length === 0) return <Empty />;
    return (
      <ul className={styles.list}>
        {content.items.map((item, index) => (
          <li key={index}>
            <ValueDisplay value={item} />
          </li>
        ))}
      </ul>
    );
  }
  if (isTable(content)) return <TableView content={content} />;
  if (isFormFields(content)) return <FormFieldsView content={content} labels={labels} />;
  const text = 'text' in content ? content.text : '';
  return text === '' ? <Empty /> : <p className={styles.prose}>{text}</p>;
}
