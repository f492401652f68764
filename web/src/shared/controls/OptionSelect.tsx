import { Dropdown, Option } from '@fluentui/react-components';

export type SelectOption = string | { value: string; label: string };

export interface OptionSelectProps {
  value: string;
  onChange: (value: string) => void;
  options: readonly SelectOption[];
  placeholder?: string;
  disabled?: boolean;
  ariaLabel?: string;
  className?: string;
}

function normalise(option: SelectOption): { value: string; label: string } {
  return typeof option === 'string' ? { value: option, label: option } : option;
}

/** A drop-down that shows the label of the current value and reports the chosen value. */
export function OptionSelect({ value, onChange, options, placeholder, disabled, ariaLabel, className }: OptionSelectProps) {
  const items = options.map(normalise);
  const current = items.find((item) => item.value === value);
  return (
    <Dropdown
      className={className}
      aria-label={ariaLabel}
      placeholder={placeholder}
      disabled={disabled}
      value={current ? current.label : ''}
      selectedOptions={current ? [current.value] : []}
      onOptionSelect={(_event, data) => {
        if (data.optionValue !== undefined) onChange(data.optionValue);
      }}
    >
      {items.map((item) => (
        <Option key={item.value} value={item.value}>
          {item.label}
        </Option>
      ))}
    </Dropdown>
  );
}
