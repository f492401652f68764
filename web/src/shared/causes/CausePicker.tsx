import { useEffect, useRef, useState } from 'react';
import { Combobox, Field, Option } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { causeLabel, type CaseCause } from './caseCauses';
import { useCauseSearch } from './useCauseSearch';

export interface CausePickerProps {
  /** The cloud's main service, which holds the dictionary. */
  main: CloudApi['main'];
  caseType: string;
  value: CaseCause | null;
  onChange: (cause: CaseCause | null) => void;
  label?: string;
  hint?: string;
  disabled?: boolean;
}

const STATUS_OPTION = '__status__';

function statusText(searching: boolean, input: string): string {
  if (searching) return '搜索中…';
  return input.trim() !== '' ? '没有匹配的案由' : '输入关键字开始搜索';
}

/** A cause chosen from the dictionary of the case type, searched as the user types. */
export function CausePicker({ main, caseType, value, onChange, label = '案由（可选）', hint, disabled }: CausePickerProps) {
  const [input, setInput] = useState(value?.name ?? '');
  const [open, setOpen] = useState(false);
  // The selection this picker reported itself: the input already shows it, or the text that cleared it.
  const reported = useRef<CaseCause | null>(value);
  const search = useCauseSearch(main, caseType, input, value?.name ?? null);

  useEffect(() => {
    if (value !== reported.current) {
      reported.current = value;
      setInput(value?.name ?? '');
    }
  }, [value]);

  const report = (cause: CaseCause | null) => {
    reported.current = cause;
    onChange(cause);
  };

  const onType = (text: string) => {
    setInput(text);
    setOpen(true);
    if (value && text.trim() !== value.name) report(null);
  };

  const onSelect = (code: string | undefined) => {
    const cause = search.options.find((option) => option.code === code);
    if (!cause) return;
    setInput(cause.name);
    report(cause);
  };

  const hints = [value ? `已选：${value.name}` : '', hint ?? ''].filter((part) => part !== '');

  return (
    <Field
      label={label}
      hint={hints.length > 0 ? hints.join(' · ') : undefined}
      validationState={search.error ? 'error' : 'none'}
      validationMessage={search.error ?? undefined}
    >
      <Combobox
        freeform
        disabled={disabled}
        placeholder="输入关键字搜索案由，如：买卖合同"
        value={input}
        open={open}
        onOpenChange={(_event, data) => setOpen(data.open)}
        selectedOptions={value ? [value.code] : []}
        onChange={(event) => onType(event.target.value)}
        onOptionSelect={(_event, data) => onSelect(data.optionValue)}
      >
        {search.options.length === 0 ? (
          <Option value={STATUS_OPTION} disabled>
            {statusText(search.searching, input)}
          </Option>
        ) : (
          search.options.map((cause) => (
            <Option key={cause.code} value={cause.code} text={cause.name}>
              {causeLabel(cause)}
            </Option>
          ))
        )}
      </Combobox>
    </Field>
  );
}
