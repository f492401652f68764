import { Field, Input, Text, makeStyles, tokens } from '@fluentui/react-components';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';

export interface TextInputProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  prefix?: string;
  suffix?: string;
}

const useInputStyles = makeStyles({
  // The input's default width (its size of 20 characters) would push a narrow field out of its card.
  input: { minWidth: 0, width: '100%' },
});

/** A labelled text field; amounts carry "¥" before and "元" after. */
export function TextInput({ label, value, onChange, placeholder, prefix, suffix }: TextInputProps) {
  const styles = useInputStyles();
  return (
    <Field label={label}>
      <Input
        input={{ className: styles.input }}
        value={value}
        placeholder={placeholder}
        contentBefore={prefix}
        contentAfter={suffix}
        onChange={(_, data) => onChange(data.value)}
      />
    </Field>
  );
}

const useStyles = makeStyles({
  chips: { display: 'flex', flexDirection: 'column', gap: '6px', minWidth: 0 },
  label: { color: tokens.colorNeutralForeground1 },
});

export interface ChipsProps<K extends string> {
  label: string;
  options: readonly K[] | readonly { key: K; label: string }[];
  value: K | null;
  onChange: (key: K) => void;
}

/** A titled group of choice chips (a radio group named by its title). */
export function Chips<K extends string>({ label, options, value, onChange }: ChipsProps<K>) {
  const styles = useStyles();
  const normalised = options.map((option) => (typeof option === 'string' ? { key: option, label: option } : option));
  return (
    <div className={styles.chips}>
      <Text size={300} className={styles.label}>
        {label}
      </Text>
      <SegmentedChoice options={normalised} value={value} onChange={onChange} ariaLabel={label} />
    </div>
  );
}
