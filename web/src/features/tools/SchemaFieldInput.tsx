import { Button, Field, Switch, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Plus, Trash2 } from 'lucide-react';
import { DatePicker } from '../../shared/controls/DatePicker';
import type { ArrayField, FieldValue, ObjectField, ScalarField, ScalarValue, ScalarValues, SchemaField, VariantField, VariantValue, ObjectValue } from './schemaFields';
import { scalarValues } from './schemaFields';
import { Chips, TextInput } from './ToolInputs';

const OPTIONAL = '（可不填）';

const useStyles = makeStyles({
  group: {
    display: 'flex',
    flexDirection: 'column',
    gap: '10px',
    padding: '10px 12px',
    borderRadius: tokens.borderRadiusMedium,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    minWidth: 0,
  },
  head: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: '8px', flexWrap: 'wrap' },
  item: { display: 'flex', flexDirection: 'column', gap: '10px', paddingTop: '6px', borderTop: `1px dashed ${tokens.colorNeutralStroke2}` },
});

function ScalarInput({ field, value, onChange }: { field: ScalarField; value: ScalarValue | undefined; onChange: (value: ScalarValue) => void }) {
  if (field.kind === 'boolean') {
    return <Switch label={field.label} checked={value === true} onChange={(_, data) => onChange(data.checked)} />;
  }
  const text = typeof value === 'string' ? value : '';
  if (field.kind === 'date') {
    return (
      <Field label={field.label}>
        <DatePicker value={text} onChange={onChange} ariaLabel={field.label} />
      </Field>
    );
  }
  const numeric = field.kind === 'number' || field.kind === 'integer';
  return (
    <TextInput
      label={field.required ? field.label : field.label + OPTIONAL}
      value={text}
      onChange={onChange}
      placeholder={numeric ? '0' : undefined}
      prefix={field.label.endsWith('（元）') ? '¥' : undefined}
    />
  );
}

function ScalarInputs({ fields, values, onChange }: { fields: readonly ScalarField[]; values: ScalarValues; onChange: (values: ScalarValues) => void }) {
  return (
    <>
      {fields.map((field) => (
        <ScalarInput key={field.key} field={field} value={values[field.key]} onChange={(value) => onChange({ ...values, [field.key]: value })} />
      ))}
    </>
  );
}

function VariantInput({ field, value, onChange }: { field: VariantField; value: VariantValue; onChange: (value: VariantValue) => void }) {
  const chosen = field.variants.find((variant) => variant.kind === value.kind);
  return (
    <>
      <Chips
        label={field.label}
        options={field.variants.map((variant) => ({ key: variant.kind, label: variant.label }))}
        value={chosen?.kind ?? null}
        onChange={(kind) => onChange({ ...value, kind })}
      />
      {chosen && <ScalarInputs fields={chosen.fields} values={value.values} onChange={(values) => onChange({ ...value, values })} />}
    </>
  );
}

function ObjectInput({ field, value, onChange }: { field: ObjectField; value: ObjectValue; onChange: (value: ObjectValue) => void }) {
  const styles = useStyles();
  return (
    <div className={styles.group} role="group" aria-label={field.label}>
      <div className={styles.head}>
        <Text weight="semibold">{field.label}</Text>
        {!field.required && (
          <Switch
            label={value.enabled ? '计入' : '不计入'}
            aria-label={`计入${field.label}`}
            checked={value.enabled}
            onChange={(_, data) => onChange({ ...value, enabled: data.checked })}
          />
        )}
      </div>
      {value.enabled && <ScalarInputs fields={field.fields} values={value.values} onChange={(values) => onChange({ ...value, values })} />}
    </div>
  );
}

function ArrayInput({ field, value, onChange }: { field: ArrayField; value: ScalarValues[]; onChange: (value: ScalarValues[]) => void }) {
  const styles = useStyles();
  const title = field.required ? field.label : field.label + OPTIONAL;
  return (
    <div className={styles.group} role="group" aria-label={title}>
      <div className={styles.head}>
        <Text weight="semibold">{title}</Text>
        <Button size="small" icon={<Plus size={14} />} onClick={() => onChange([...value, scalarValues(field.itemFields)])}>
          添加一项
        </Button>
      </div>
      {value.map((item, index) => (
        <div key={index} className={styles.item} role="group" aria-label={`${field.label} ${index + 1}`}>
          <div className={styles.head}>
            <Text>{`${field.label} ${index + 1}`}</Text>
            <Button
              size="small"
              appearance="subtle"
              aria-label={`删除第 ${index + 1} 项`}
              icon={<Trash2 size={14} />}
              onClick={() => onChange(value.filter((_, i) => i !== index))}
            />
          </div>
          <ScalarInputs fields={field.itemFields} values={item} onChange={(next) => onChange(value.map((old, i) => (i === index ? next : old)))} />
        </div>
      ))}
    </div>
  );
}

/** One field of a server calculator's form, drawn by its kind. */
export function SchemaFieldInput({ field, value, onChange }: { field: SchemaField; value: FieldValue | undefined; onChange: (value: FieldValue) => void }) {
  switch (field.type) {
    case 'scalar':
      return <ScalarInput field={field} value={typeof value === 'string' || typeof value === 'boolean' ? value : undefined} onChange={onChange} />;
    case 'variant':
      return <VariantInput field={field} value={(value as VariantValue | undefined) ?? { kind: '', values: {} }} onChange={onChange} />;
    case 'object':
      return <ObjectInput field={field} value={(value as ObjectValue | undefined) ?? { enabled: field.required, values: {} }} onChange={onChange} />;
    case 'array':
      return <ArrayInput field={field} value={Array.isArray(value) ? value : []} onChange={onChange} />;
  }
}
