import { useState } from 'react';
import { Tab, TabList } from '@fluentui/react-components';
import { deadlineGroups, deadlineRulesOfGroup, limitationPeriods } from '@vemo/legal-calc';
import {
  DEFAULT_LIMITATION,
  DEFAULT_RULE,
  LIMITATION_NOTE,
  limitationResult,
  periodNote,
  periodResult,
  type LimitationInputs,
  type PeriodInputs,
} from './deadlineTool';
import { Chips, TextInput } from './ToolInputs';
import { ToolLayout, type ToolPlace } from './ToolLayout';

type DeadlineTab = 'period' | 'limitation';

const RULE_GROUPS = deadlineGroups.map(({ group, label }) => ({ label, rules: deadlineRulesOfGroup(group).map((rule) => rule.label) }));
const LIMITATION_LABELS = limitationPeriods.map((period) => period.label);
const START_PLACEHOLDER = '2026-08-02 或 今天';

function PeriodForm({ place, inputs, onChange }: { place: ToolPlace; inputs: PeriodInputs; onChange: (fields: Partial<PeriodInputs>) => void }) {
  // Typed custom days override the chips, so none shows chosen while the field holds text.
  const chosen = inputs.custom.trim() === '' ? inputs.rule : null;
  return (
    <ToolLayout
      place={place}
      section="起算与期间"
      result={periodResult(inputs, new Date())}
      note={periodNote(inputs)}
      form={
        <>
          <TextInput label="起算事件日" value={inputs.start} onChange={(start) => onChange({ start })} placeholder={START_PLACEHOLDER} />
          {RULE_GROUPS.map((group) => (
            <Chips
              key={group.label}
              label={group.label}
              options={group.rules}
              value={chosen !== null && group.rules.includes(chosen) ? chosen : null}
              onChange={(rule) => onChange({ rule, custom: '' })}
            />
          ))}
          <TextInput
            label="自定义天数（填写后覆盖上方选择）"
            value={inputs.custom}
            onChange={(custom) => onChange({ custom })}
            placeholder="如：60"
            suffix="天"
          />
        </>
      }
    />
  );
}

function LimitationForm({ place, inputs, onChange }: { place: ToolPlace; inputs: LimitationInputs; onChange: (fields: Partial<LimitationInputs>) => void }) {
  return (
    <ToolLayout
      place={place}
      section="时效起算"
      result={limitationResult(inputs, new Date())}
      note={LIMITATION_NOTE}
      form={
        <>
          <TextInput label="时效起算日" value={inputs.start} onChange={(start) => onChange({ start })} placeholder={START_PLACEHOLDER} />
          <Chips label="时效期间" options={LIMITATION_LABELS} value={inputs.period} onChange={(period) => onChange({ period })} />
        </>
      }
    />
  );
}

export function DeadlineTool({ place }: { place: ToolPlace }) {
  const [tab, setTab] = useState<DeadlineTab>('period');
  const [period, setPeriod] = useState<PeriodInputs>({ start: '', rule: DEFAULT_RULE, custom: '' });
  const [limitation, setLimitation] = useState<LimitationInputs>({ start: '', period: DEFAULT_LIMITATION });
  return (
    <>
      <TabList aria-label="计算类型" selectedValue={tab} onTabSelect={(_, data) => setTab(data.value as DeadlineTab)} size="small">
        <Tab value="period">期间推算</Tab>
        <Tab value="limitation">诉讼时效</Tab>
      </TabList>
      {tab === 'period' ? (
        <PeriodForm place={place} inputs={period} onChange={(fields) => setPeriod((current) => ({ ...current, ...fields }))} />
      ) : (
        <LimitationForm place={place} inputs={limitation} onChange={(fields) => setLimitation((current) => ({ ...current, ...fields }))} />
      )}
    </>
  );
}
