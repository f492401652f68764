import { useState } from 'react';
import { labourCalculators, type LabourCalculatorKey } from '@vemo/legal-calc';
import { fieldLabel, initialLabourValues, labourFields, type LabourField, type LabourValues } from './labourFields';
import { labourResult } from './labourTool';
import { Chips, TextInput } from './ToolInputs';
import { ToolLayout, type ToolPlace } from './ToolLayout';

const CALCULATOR_OPTIONS = labourCalculators.map((calculator) => ({ key: calculator.key, label: calculator.name }));

type AllValues = Record<LabourCalculatorKey, LabourValues>;

function allInitialValues(): AllValues {
  return Object.fromEntries(labourCalculators.map((calculator) => [calculator.key, initialLabourValues(calculator.key)])) as AllValues;
}

function LabourInput({ field, value, onChange }: { field: LabourField; value: string; onChange: (value: string) => void }) {
  const label = fieldLabel(field);
  if (field.kind === 'choice') return <Chips label={label} options={field.options ?? []} value={value} onChange={onChange} />;
  const amount = field.kind === 'amount';
  return (
    <TextInput
      label={label}
      value={value}
      onChange={onChange}
      placeholder={field.placeholder}
      prefix={amount ? '¥' : undefined}
      suffix={amount ? '元' : field.suffix}
    />
  );
}

export function LabourTool({ place }: { place: ToolPlace }) {
  const [key, setKey] = useState<LabourCalculatorKey>('severance');
  // Each calculator keeps what was typed into it while another one is shown.
  const [values, setValues] = useState<AllValues>(allInitialValues);
  // Dates such as "今天" are read against the moment the tool opened.
  const [today] = useState(() => new Date());
  const calculator = labourCalculators.find((c) => c.key === key) ?? labourCalculators[0];
  const current = values[key];
  const change = (fieldKey: string, value: string) =>
    setValues((all) => ({ ...all, [key]: { ...all[key], [fieldKey]: value } }));
  return (
    <ToolLayout
      place={place}
      section={calculator.name}
      result={labourResult(key, current, today)}
      note={calculator.basis}
      form={
        <>
          <Chips<LabourCalculatorKey> label="计算项目" options={CALCULATOR_OPTIONS} value={key} onChange={setKey} />
          {labourFields[key].map((field) => (
            <LabourInput key={`${key}:${field.key}`} field={field} value={current[field.key] ?? ''} onChange={(value) => change(field.key, value)} />
          ))}
        </>
      }
    />
  );
}
