import { useState } from 'react';
import {
  INITIAL_RATE,
  INTEREST_KINDS,
  INTEREST_NOTE,
  RATE_PRESETS,
  interestResult,
  interestSection,
  presetOf,
  type InterestInputs,
  type InterestKind,
} from './interestTool';
import { Chips, TextInput } from './ToolInputs';
import { ToolLayout, type ToolPlace } from './ToolLayout';

const PRESET_OPTIONS = RATE_PRESETS.map((preset) => ({ key: String(preset.rate), label: preset.label }));

export function InterestTool({ place }: { place: ToolPlace }) {
  const [inputs, setInputs] = useState<InterestInputs>({ kind: '普通利息', amount: '', rate: INITIAL_RATE, start: '', end: '' });
  const change = (fields: Partial<InterestInputs>) => setInputs((current) => ({ ...current, ...fields }));
  const ordinary = inputs.kind === '普通利息';
  const preset = presetOf(inputs.rate);
  return (
    <ToolLayout
      place={place}
      section={interestSection(inputs.kind)}
      result={interestResult(inputs, new Date())}
      note={INTEREST_NOTE}
      form={
        <>
          <Chips label="利息类型" options={INTEREST_KINDS} value={inputs.kind} onChange={(kind: InterestKind) => change({ kind })} />
          <TextInput
            label={ordinary ? '本金' : '未履行金额'}
            value={inputs.amount}
            onChange={(amount) => change({ amount })}
            placeholder="100000 或 10万"
            prefix="¥"
            suffix="元"
          />
          {ordinary && (
            <>
              <TextInput label="年利率" value={inputs.rate} onChange={(rate) => change({ rate })} suffix="%" />
              <Chips
                label="常用利率（LPR 为示意值，接后端后取当期报价）"
                options={PRESET_OPTIONS}
                value={preset === null ? null : String(preset)}
                onChange={(rate) => change({ rate })}
              />
            </>
          )}
          <TextInput label="起息日" value={inputs.start} onChange={(start) => change({ start })} placeholder="2026-01-01" />
          <TextInput label="止息日" value={inputs.end} onChange={(end) => change({ end })} placeholder="今天" />
        </>
      }
    />
  );
}
