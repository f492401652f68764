import { useMemo, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Lock, LockOpen, PenLine, Sparkles } from 'lucide-react';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { FormFieldsEditor } from './FormFieldsEditor';
import { SectionBody } from './SectionBody';
import { SectionIssues } from './SectionIssues';
import { TableEditor } from './TableEditor';
import { TextEditor } from './TextEditor';
import { isFormFields, isList, isProse, isTable, readContent, type DocumentSection, type SectionPatch, type ShownContent, type WireContent } from './sectionModel';
import { sectionLabels, type LabelMap } from './templateLabels';

/**
 * One section of a document: heading with its chips and actions, then its content (or its editor), then its
 * validation issues.
 * Props:
 * - `section`; `labels`, the document template's label map (null while loading or without a template: generic
 *   labels); `liveText`, the text streamed for the section while it is drafted, else null;
 * - `editable`: no drafting run is live and the document is not issued;
 * - `onRevise(section)`: opens the rewrite dialog for the section;
 * - `onSave(sections, changeSummary)`: the controller's `saveSections`, true when saved.
 */
export interface SectionViewProps {
  section: DocumentSection;
  labels: LabelMap | null;
  liveText: string | null;
  editable: boolean;
  onRevise: (section: DocumentSection) => void;
  onSave: (sections: SectionPatch[], changeSummary: string) => Promise<boolean>;
}

const useStyles = makeStyles({
  card: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalL}`,
    borderRadius: tokens.borderRadiusMedium,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground1,
  },
  heading: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalS },
  title: { margin: 0, marginInlineEnd: tokens.spacingHorizontalXS },
  actions: { marginInlineStart: 'auto', display: 'flex', gap: tokens.spacingHorizontalXS },
});

const editableKind = (content: ShownContent) => isProse(content) || isList(content) || isTable(content) || isFormFields(content);

export function SectionView({ section, labels, liveText, editable, onRevise, onSave }: SectionViewProps) {
  const styles = useStyles();
  const [editing, setEditing] = useState(false);
  const [locking, setLocking] = useState(false);
  const accessor = sectionLabels(labels, section.key);
  const inEdit = editing && editable && !section.locked;
  const sourceCount = section.sourceIds?.length ?? 0;

  const saveContent = async (content: WireContent) => {
    if (await onSave([{ key: section.key, content }], `手动编辑「${section.title}」`)) setEditing(false);
  };
  const toggleLock = async () => {
    setLocking(true);
    try {
      const locked = !section.locked;
      await onSave([{ key: section.key, locked }], `${locked ? '锁定' : '解锁'}「${section.title}」`);
    } finally {
      setLocking(false);
    }
  };
  const cancel = () => setEditing(false);

  const content = useMemo(() => readContent(section.content), [section.content]);
  const editor = !inEdit ? null : isProse(content) || isList(content) ? (
    <TextEditor content={content} title={section.title} onSave={saveContent} onCancel={cancel} />
  ) : isTable(content) ? (
    <TableEditor content={content} onSave={saveContent} onCancel={cancel} />
  ) : isFormFields(content) ? (
    <FormFieldsEditor content={content} labels={accessor} onSave={saveContent} onCancel={cancel} />
  ) : null;

  return (
    <section className={styles.card} aria-label={section.title}>
      <div className={styles.heading}>
        <Text as="h3" size={400} weight="semibold" className={styles.title}>
          {section.title}
        </Text>
        {section.locked && <StatusBadge variant="ghost">已锁定</StatusBadge>}
        {section.validation === 'failed' && <StatusBadge variant="bad">未通过</StatusBadge>}
        {sourceCount > 0 && <StatusBadge>引用 {sourceCount} 处</StatusBadge>}
        {editable && (
          <div className={styles.actions}>
            {!section.locked && (
              <Button size="small" appearance="subtle" icon={<Sparkles size={14} />} onClick={() => onRevise(section)}>
                改写
              </Button>
            )}
            {!section.locked && !inEdit && editableKind(content) && (
              <Button size="small" appearance="subtle" icon={<PenLine size={14} />} onClick={() => setEditing(true)}>
                编辑
              </Button>
            )}
            <Button
              size="small"
              appearance="subtle"
              disabled={locking}
              icon={section.locked ? <LockOpen size={14} /> : <Lock size={14} />}
              onClick={() => void toggleLock()}
            >
              {section.locked ? '解锁本节' : '锁定本节（重新起草时保留）'}
            </Button>
          </div>
        )}
      </div>
      {editor ?? <SectionBody content={content} labels={accessor} liveText={liveText} />}
      <SectionIssues issues={section.validationIssues ?? []} />
    </section>
  );
}
