import { useState } from 'react';
import { FEE_NOTE, FEE_TYPES, feeResult, type FeeType } from './feeTool';
import { Chips, TextInput } from './ToolInputs';
import { ToolLayout, type ToolPlace } from './ToolLayout';

export function FeeTool({ place }: { place: ToolPlace }) {
  const [amount, setAmount] = useState('');
  const [type, setType] = useState<FeeType>('普通程序');
  return (
    <ToolLayout
      place={place}
      section="财产案件"
      result={feeResult(amount, type)}
      note={FEE_NOTE}
      form={
        <>
          <TextInput label="争议标的额" value={amount} onChange={setAmount} placeholder="500000 或 50万" prefix="¥" suffix="元" />
          <Chips label="程序类型" options={FEE_TYPES} value={type} onChange={setType} />
        </>
      }
    />
  );
}
