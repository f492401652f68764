import { useState } from 'react';
import { Field, Input, Text, makeStyles, tokens } from '@fluentui/react-components';
import { DatePicker } from '../../../shared/controls/DatePicker';
import { OptionSelect } from '../../../shared/controls/OptionSelect';
import { EditorFrame } from './EditorFrame';
import { applyFieldEdits, fieldEditText, fieldEditor, fieldPathKey, type FieldPath } from './editorValues';
import type { FieldEntry, FormFieldsContent } from './sectionModel';
import type { FieldMeta, SectionLabels } from './templateLabels';

export interface FormFieldsEditorProps {
  content: FormFieldsContent;
  labels: SectionLabels;
  /** Gives the new content to save; resolves once the save is over. */
  onSave: (content: FormFieldsContent) => Promise<unknown>;
  onCancel: () => void;
}

export const BLANK_FIELDS_HINT = '留空的字段视为未填，不会出现在文书里';

const useStyles = makeStyles({
  fields: { display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(240px, 1fr))', rowGap: tokens.spacingVerticalS, columnGap: tokens.spacingHorizontalL },
  group: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, marginTop: tokens.spacingVerticalM },
  entry: { paddingLeft: tokens.spacingHorizontalM, borderLeft: `2px solid ${tokens.colorNeutralStroke2}` },
  entryTitle: { display: 'block', color: tokens.colorNeutralForeground2, marginBottom: tokens.spacingVerticalXS },
  // Stretches the control to the width of its grid column.
  control: { display: 'grid' },
});

interface FieldInputProps {
  label: string;
  meta: FieldMeta | null;
  field: FieldEntry;
  text: string | undefined;
  onChange: (text: string) => void;
}

function FieldInput({ label, meta, field, text, onChange }: FieldInputProps) {
  const styles = useStyles();
  const editor = fieldEditor(meta, field.value);
  const value = text ?? fieldEditText(field.value);
  const control =
    editor.kind === 'enum' ? (
      <OptionSelect ariaLabel={label} placeholder="请选择" value={value} options={editor.options} onChange={onChange} />
    ) : editor.kind === 'date' ? (
      <DatePicker ariaLabel={label} value={value} onChange={onChange} />
    ) : (
      <Input aria-label={label} value={value} onChange={(_event, data) => onChange(data.value)} />
    );
  const hint = meta?.hint ?? undefined;
  return (
    <Field label={label} hint={hint}>
      <div className={styles.control} title={hint}>
        {control}
      </div>
    </Field>
  );
}

/** The form-fields editor: each field by its template meta; a blank field is saved as not filled. */
export function FormFieldsEditor({ content, labels, onSave, onCancel }: FormFieldsEditorProps) {
  const styles = useStyles();
  const [edits, setEdits] = useState<ReadonlyMap<string, string>>(new Map());
  const input = (path: FieldPath, field: FieldEntry, label: string, meta: FieldMeta | null) => {
    const key = fieldPathKey(path);
    return (
      <FieldInput
        key={key}
        label={label}
        meta={meta}
        field={field}
        text={edits.get(key)}
        onChange={(text) => setEdits((held) => new Map(held).set(key, text))}
      />
    );
  };

  return (
    <EditorFrame onSave={() => onSave(applyFieldEdits(content, edits))} onCancel={onCancel} hint={BLANK_FIELDS_HINT}>
      {content.fields.length > 0 && (
        <div className={styles.fields}>
          {content.fields.map((field, index) => input({ field: index }, field, labels.field(field.key), labels.meta(field.key)))}
        </div>
      )}
      {content.groups.map((group, groupIndex) =>
        group.entries.length === 0 ? null : (
          <section key={`${group.key}-${groupIndex}`} className={styles.group}>
            <Text weight="semibold">{labels.group(group.key)}</Text>
            {group.entries.map((entry, entryIndex) => {
              const variant = labels.variant(group.key, entry.variant);
              return (
                <div key={entryIndex} className={styles.entry}>
                  <Text size={200} className={styles.entryTitle}>
                    {variant ? `${entryIndex + 1}. ${variant}` : `${entryIndex + 1}.`}
                  </Text>
                  <div className={styles.fields}>
                    {entry.fields.map((field, index) =>
                      input(
                        { group: groupIndex, entry: entryIndex, field: index },
                        field,
                        labels.groupField(group.key, field.key),
                        labels.groupMeta(group.key, field.key),
                      ),
                    )}
                  </div>
                </div>
              );
            })}
          </section>
        ),
      )}
    </EditorFrame>
  );
}
