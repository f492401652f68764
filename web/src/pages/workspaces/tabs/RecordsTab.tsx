import { useCallback, useState } from 'react';
import { Button, Field, Input, Text } from '@fluentui/react-components';
import { Trash2 } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { readRegister } from '../../../features/records/registerPages';
import { workRecordOf, type WorkRecord } from '../../../features/records/workRecords';
import { workRecordBody, type RecordKind } from '../../../features/workspaces/workspaceForms';
import { DatePicker } from '../../../shared/controls/DatePicker';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { OptionSelect } from '../../../shared/controls/OptionSelect';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { dayLabel, formatDay } from '../../../shared/dates';
import { useTabStyles } from './tabStyles';
import { useTabList } from './useTabList';

type Calls = ReturnType<CloudApi['main']['container']>['records'];

const KINDS = [
  { value: 'work_log', label: '工作日志' },
  { value: 'fee', label: '收费' },
  { value: 'expense', label: '支出' },
] as const;

const kindLabel = (kind: string) => KINDS.find((option) => option.value === kind)?.label ?? kind;

function valueText(record: WorkRecord): string {
  if (record.minutes !== null) return ` · ${record.minutes} 分钟`;
  if (record.amount !== null) return ` · ¥${record.amount}`;
  return '';
}

/** 工作记录: time, fees and expenses of the workspace; an empty number is sent as 0. */
export function RecordsTab({ workspaceId, calls, readOnly }: { workspaceId: string; calls: Calls; readOnly: boolean }) {
  const styles = useTabStyles();
  const load = useCallback(
    async () => (await readRegister({ kind: 'workspace', id: workspaceId }, calls.list)).map(workRecordOf),
    [workspaceId, calls],
  );
  const { items, error, adding, busyId, add, remove } = useTabList<WorkRecord>(load);
  const [kind, setKind] = useState<RecordKind>('work_log');
  const [date, setDate] = useState(() => formatDay(new Date()));
  const [number, setNumber] = useState('');
  const [description, setDescription] = useState('');
  const canAdd = !adding && description.trim() !== '' && date !== '';

  const submit = async () => {
    if (await add(async () => workRecordOf(await calls.create(workRecordBody(kind, date, description, number))), 'first')) {
      setDescription('');
      setNumber('');
    }
  };

  const list = items ?? [];
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">工作记录</Text>
        <Text className={styles.count}>{list.length}</Text>
      </div>
      {!readOnly && (
        <form
          className={styles.form}
          aria-label="添加工作记录"
          onSubmit={(event) => {
            event.preventDefault();
            if (canAdd) void submit();
          }}
        >
          <Field label="记录类型" className={styles.narrow}>
            <OptionSelect ariaLabel="记录类型" value={kind} onChange={(value) => setKind(value as RecordKind)} options={KINDS} />
          </Field>
          <Field label="日期" className={styles.narrow}>
            <DatePicker ariaLabel="日期" value={date} onChange={setDate} />
          </Field>
          <Field label={kind === 'work_log' ? '分钟' : '金额（元）'} className={styles.narrow}>
            <Input type="number" min={0} value={number} onChange={(_e, data) => setNumber(data.value)} />
          </Field>
          <Field label="做了什么" className={styles.grow}>
            <Input value={description} maxLength={200} onChange={(_e, data) => setDescription(data.value)} />
          </Field>
          <Button type="submit" appearance="primary" disabled={!canAdd}>
            添加
          </Button>
        </form>
      )}
      <ErrorBar message={error} />
      {items !== null && list.length === 0 && <Text className={styles.empty}>还没有工作记录</Text>}
      <div className={styles.list} role="list" aria-label="工作记录列表">
        {list.map((record) => (
          <div key={record.id} role="listitem" className={styles.row}>
            <div className={styles.rowText}>
              <Text className={styles.rowTitle}>{record.description}</Text>
              <Text className={styles.meta}>{`${dayLabel(record.occurredAt)}${valueText(record)}`}</Text>
            </div>
            <StatusBadge variant={record.kind === 'fee' ? 'good' : 'ghost'}>{kindLabel(record.kind)}</StatusBadge>
            {!readOnly && (
              <Button
                appearance="subtle"
                size="small"
                icon={<Trash2 size={14} />}
                aria-label="删除记录"
                title="删除记录"
                disabled={busyId === record.id}
                onClick={() => void remove(record, () => calls.remove(record.id))}
              />
            )}
          </div>
        ))}
      </div>
    </div>
  );
}
