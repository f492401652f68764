import { Field, Input, Switch } from '@fluentui/react-components';
import { DatePicker } from '../../shared/controls/DatePicker';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import type { PayloadField } from '../../shared/events/trackEvents';
import type { FieldValue } from './recordForm';

export interface PayloadFieldInputProps {
  field: PayloadField;
  /** Undefined while untouched. */
  value: FieldValue | undefined;
  onChange: (value: FieldValue) => void;
  disabled?: boolean;
}

/** The control a payload field asks for: switch, select, date picker or text box. */
export function PayloadFieldInput({ field, value, onChange, disabled }: PayloadFieldInputProps) {
  const hint = field.description ?? undefined;
  if (field.type === 'boolean') {
    return (
      <Field label={field.label} required={field.required}>
        <Switch checked={value === true} disabled={disabled} onChange={(_event, data) => onChange(data.checked)} />
      </Field>
    );
  }
  const text = typeof value === 'string' ? value : '';
  let control;
  if (field.enum) {
    control = <OptionSelect value={text} options={field.enum} placeholder="请选择" ariaLabel={field.label} disabled={disabled} onChange={onChange} />;
  } else if (field.format === 'date') {
    control = <DatePicker value={text} ariaLabel={field.label} disabled={disabled} onChange={onChange} />;
  } else {
    const numeric = field.type === 'number' || field.type === 'integer';
    control = (
      <Input
        value={text}
        inputMode={numeric ? 'decimal' : undefined}
        placeholder={field.required ? undefined : '选填'}
        disabled={disabled}
        onChange={(_event, data) => onChange(data.value)}
      />
    );
  }
  return (
    <Field label={field.label} required={field.required} hint={hint}>
      {control}
    </Field>
  );
}
