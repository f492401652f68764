import { useEffect, useMemo, useRef, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { buildSchemaFields, initialValues, validateInputs, type FormValues } from './schemaFields';
import { SchemaFieldInput } from './SchemaFieldInput';
import { RUN_FAILED, serverToolResult, type RunCalculator, type ServerCalculator, type ServerResult } from './serverCalculators';
import { ToolLayout, type ToolPlace } from './ToolLayout';

const useStyles = makeStyles({
  actions: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: '10px' },
  error: { color: tokens.colorPaletteRedForeground1, minWidth: 0, overflowWrap: 'anywhere' },
});

export interface ServerCalculatorToolProps {
  calculator: ServerCalculator;
  run: RunCalculator;
  place: ToolPlace;
}

/** A server calculator's form from its schema; choosing another calculator starts from fresh values. */
export function ServerCalculatorTool({ calculator, run, place }: ServerCalculatorToolProps) {
  const styles = useStyles();
  const fields = useMemo(() => buildSchemaFields(calculator.inputSchema), [calculator.inputSchema]);
  const [values, setValues] = useState<FormValues>(() => initialValues(fields));
  const [answer, setAnswer] = useState<ServerResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const [shownId, setShownId] = useState(calculator.id);
  if (shownId !== calculator.id) {
    setShownId(calculator.id);
    setValues(initialValues(fields));
    setAnswer(null);
    setError(null);
    setRunning(false);
  }
  // Only the latest run of the calculator on show may show its answer: another calculator, or leaving,
  // makes every run under way stale.
  const latestRun = useRef(0);
  useEffect(
    () => () => {
      latestRun.current += 1;
    },
    [calculator.id],
  );

  const calculate = async () => {
    const checked = validateInputs(fields, values);
    if ('error' in checked) {
      setError(checked.error);
      return;
    }
    const mine = ++latestRun.current;
    setRunning(true);
    try {
      const result = await run(calculator.id, checked.inputs);
      if (mine !== latestRun.current) return;
      setAnswer(result);
      setError(null);
    } catch (failure) {
      if (mine !== latestRun.current) return;
      setAnswer(null);
      setError(userMessage(failure, RUN_FAILED));
    } finally {
      if (mine === latestRun.current) setRunning(false);
    }
  };

  return (
    <ToolLayout
      place={place}
      section="输入"
      result={serverToolResult(calculator.label, answer)}
      note={calculator.basis}
      form={
        <>
          {fields.map((field) => (
            <SchemaFieldInput
              key={field.key}
              field={field}
              value={values[field.key]}
              onChange={(value) => setValues((current) => ({ ...current, [field.key]: value }))}
            />
          ))}
          <div className={styles.actions}>
            <Button appearance="primary" disabled={running} onClick={() => void calculate()}>
              {running ? '计算中…' : '计算'}
            </Button>
            {error && (
              <Text role="alert" className={styles.error}>
                {error}
              </Text>
            )}
          </div>
        </>
      }
    />
  );
}
