import { useCallback, useState } from 'react';
import { Button, Field, Input, Text } from '@fluentui/react-components';
import { Trash2 } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { ENTITY_TYPES, entityLabel, partyOf, roleLabel, type Party } from '../../../features/parties/parties';
import { WORKSPACE_SIDES } from '../../../features/workspaces/workspaceModel';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { OptionSelect } from '../../../shared/controls/OptionSelect';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { PARTY_ROLES } from '../../../shared/partyVocabulary';
import { useTabStyles } from './tabStyles';
import { useTabList } from './useTabList';

type Calls = ReturnType<CloudApi['main']['container']>['parties'];

const sideLabel = (side: string) => WORKSPACE_SIDES.find((option) => option.value === side)?.label ?? side;

/** 当事人: the workspace's parties, merged into the case's on attach. */
export function PartiesTab({ calls, readOnly }: { calls: Calls; readOnly: boolean }) {
  const styles = useTabStyles();
  const load = useCallback(async () => (await calls.list()).map(partyOf), [calls]);
  const { items, error, adding, busyId, add, remove } = useTabList<Party>(load);
  const [name, setName] = useState('');
  const [side, setSide] = useState('ours');
  const [role, setRole] = useState('plaintiff');
  const [entityType, setEntityType] = useState('natural');

  const submit = async () => {
    if (await add(async () => partyOf(await calls.create({ name: name.trim(), side, role, entityType })), 'last')) setName('');
  };

  const list = items ?? [];
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">当事人</Text>
        <Text className={styles.count}>{list.length}</Text>
      </div>
      {!readOnly && (
        <form
          className={styles.form}
          aria-label="添加当事人"
          onSubmit={(event) => {
            event.preventDefault();
            if (name.trim() && !adding) void submit();
          }}
        >
          <Field label="姓名 / 单位名称" className={styles.grow}>
            <Input value={name} maxLength={80} onChange={(_e, data) => setName(data.value)} />
          </Field>
          <Field label="立场" className={styles.narrow}>
            <OptionSelect ariaLabel="立场" value={side} onChange={setSide} options={WORKSPACE_SIDES} />
          </Field>
          <Field label="诉讼地位" className={styles.narrow}>
            <OptionSelect ariaLabel="诉讼地位" value={role} onChange={setRole} options={PARTY_ROLES} />
          </Field>
          <Field label="主体类型" className={styles.narrow}>
            <OptionSelect ariaLabel="主体类型" value={entityType} onChange={setEntityType} options={ENTITY_TYPES} />
          </Field>
          <Button type="submit" appearance="primary" disabled={!name.trim() || adding}>
            添加
          </Button>
        </form>
      )}
      <ErrorBar message={error} />
      {items !== null && list.length === 0 && <Text className={styles.empty}>还没有当事人；归入案件时会合并到案件当事人。</Text>}
      <div className={styles.list} role="list" aria-label="当事人列表">
        {list.map((party) => (
          <div key={party.id} role="listitem" className={styles.row}>
            <Text weight="semibold" className={styles.rowTitle}>
              {party.name}
            </Text>
            <StatusBadge variant={party.side === 'ours' ? 'accent' : 'ghost'}>{sideLabel(party.side)}</StatusBadge>
            <StatusBadge variant="ghost">{roleLabel(party.role) ?? party.role}</StatusBadge>
            <Text className={styles.meta}>{entityLabel(party.entityType)}</Text>
            <span className={styles.spacer} />
            {!readOnly && (
              <Button
                appearance="subtle"
                size="small"
                icon={<Trash2 size={14} />}
                aria-label="删除当事人"
                title="删除当事人"
                disabled={busyId === party.id}
                onClick={() => void remove(party, () => calls.remove(party.id))}
              />
            )}
          </div>
        ))}
      </div>
    </div>
  );
}
