import { useEffect, useState, type ReactNode } from 'react';
import { Button, Spinner, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { JapaneseYen, RefreshCcw } from 'lucide-react';
import type { ApiRecord } from '@vemo/norvane-api';
import { ObligationDialog, RepaymentDialog, TitleDialog } from '../../../features/execution/ExecutionDialogs';
import {
  amountText,
  interestText,
  moneyText,
  obligationKindLabel,
  obligationStatusLabel,
  titleKindLabel,
  titleStatusLabel,
  type ExecutionObligation,
  type ExecutionTitle,
} from '../../../features/execution/executionModel';
import { createExecutionStore, type ExecutionCalls } from '../../../features/execution/executionStore';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { dayLabel } from '../../../shared/dates';
import { useStore } from '../../../shared/store';
import { TabSection } from '../../../shared/controls/TabSection';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXL, minWidth: 0 },
  strip: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(120px, 1fr))', gap: tokens.spacingHorizontalM, paddingTop: tokens.spacingVerticalM },
  figure: { display: 'flex', flexDirection: 'column', gap: '2px' },
  figureLabel: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  figureValue: { fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold, fontVariantNumeric: 'tabular-nums' },
  error: { color: tokens.colorPaletteRedForeground1, paddingTop: tokens.spacingVerticalS },
  list: { listStyle: 'none', margin: 0, padding: 0 },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalS} 0`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
  },
  rowMain: { display: 'flex', flexDirection: 'column', gap: '2px', flex: 1, minWidth: 0 },
  small: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} 0` },
  closed: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingHorizontalXL,
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorNeutralBackground2,
  },
});

const FIGURES = [
  ['principal', '本金'],
  ['interest', '利息'],
  ['fees', '费用'],
  ['paid', '已到位'],
  ['total', '未到位合计'],
] as const;

interface AddButtonProps {
  /** Why the button cannot add yet, or null when it can. */
  blockedBy: string | null;
  busy: boolean;
  onClick: () => void;
  children: ReactNode;
}

/** A section's add button; while a missing prerequisite blocks it, it stays focusable so its tooltip can say why. */
function AddButton({ blockedBy, busy, onClick, children }: AddButtonProps) {
  const button = (
    <Button size="small" appearance="primary" disabledFocusable={blockedBy !== null} disabled={busy} onClick={() => blockedBy === null && onClick()}>
      {children}
    </Button>
  );
  return blockedBy ? (
    <Tooltip content={blockedBy} relationship="description">
      {button}
    </Tooltip>
  ) : (
    button
  );
}

/** 编辑 and 删除 at the end of a ledger row. */
function EditRemove({ busy, onEdit, onRemove }: { busy: boolean; onEdit: () => void; onRemove: () => void }) {
  return (
    <>
      <Button size="small" disabled={busy} onClick={onEdit}>
        编辑
      </Button>
      <Button size="small" disabled={busy} onClick={onRemove}>
        删除
      </Button>
    </>
  );
}

type Editing =
  | { kind: 'title'; title: ExecutionTitle | null }
  | { kind: 'obligation'; obligation: ExecutionObligation | null }
  | { kind: 'repayment' }
  | null;

/** The enforcement ledger: titles, obligations and repayments, with the settlement the cloud computes. */
export function ExecutionTab({ calls }: { calls: ExecutionCalls }) {
  const styles = useStyles();
  const [store] = useState(() => createExecutionStore(calls));
  const { loading, data, closed, loadError, writeError, busy } = useStore(store.state, (s) => s);
  const [editing, setEditing] = useState<Editing>(null);

  useEffect(() => {
    void store.reload();
    return store.dispose;
  }, [store]);

  if (loading) return <Spinner size="small" label="正在加载执行数据…" labelPosition="after" />;
  if (closed || !data) {
    return (
      <div className={styles.closed} role="status">
        <Text weight="semibold">执行工作台只对执行案件开放</Text>
        <Text>{loadError ?? '案件进入执行程序（记录「申请执行」等事件）后，这里登记执行依据、标的与到位款项，并自动结算。'}</Text>
      </div>
    );
  }

  const { titles, obligations, repayments, summary } = data;
  const descriptionOf = (id: string) => obligations.find((o) => o.id === id)?.description ?? '已删除的标的';
  const save = (run: () => Promise<unknown>, fallback: string) => store.write(run, fallback);
  const saveEdit = (body: ApiRecord): Promise<boolean> => {
    if (editing?.kind === 'title') {
      const title = editing.title;
      return title ? save(() => calls.titles.update(title.id, body), '保存失败') : save(() => calls.titles.create(body), '新增失败');
    }
    if (editing?.kind === 'obligation') {
      const obligation = editing.obligation;
      return obligation
        ? save(() => calls.obligations.update(obligation.id, body), '保存失败')
        : save(() => calls.obligations.create(body), '新增失败');
    }
    return save(() => calls.repayments.create(body), '登记失败');
  };
  const dialogError = editing ? writeError : null;
  const close = () => setEditing(null);

  return (
    <div className={styles.tab}>
      <TabSection title={summary.asOf ? `结算 · 截至 ${dayLabel(summary.asOf)}` : '结算'}>
        <div className={styles.strip}>
          {FIGURES.map(([key, label]) => (
            <div key={key} className={styles.figure}>
              <Text className={styles.figureLabel}>{label}</Text>
              <Text className={styles.figureValue}>{moneyText(summary.totals[key])}</Text>
            </div>
          ))}
        </div>
        {writeError && !editing && (
          <Text className={styles.error} role="alert">
            {writeError}
          </Text>
        )}
      </TabSection>

      <TabSection
        title={`执行依据 · ${titles.length}`}
        actions={
          <AddButton blockedBy={null} busy={busy} onClick={() => setEditing({ kind: 'title', title: null })}>
            新增依据
          </AddButton>
        }
      >
        {titles.length === 0 ? (
          <Text className={styles.empty}>先登记生效法律文书（判决 / 裁定 / 调解书等），再挂执行标的。</Text>
        ) : (
          <ul className={styles.list}>
            {titles.map((title) => (
              <li key={title.id} className={styles.row}>
                <div className={styles.rowMain}>
                  <Text weight="semibold">{titleKindLabel(title.kind) + (title.docNo ? ` · ${title.docNo}` : '')}</Text>
                  <Text className={styles.small}>
                    {(title.issuedBy ?? '作出机关未填') +
                      (title.effectiveAt ? ` · ${dayLabel(title.effectiveAt)} 生效` : '') +
                      (title.summary ? ` · ${title.summary}` : '')}
                  </Text>
                </div>
                <StatusBadge variant={title.status === 'confirmed' ? 'good' : 'ghost'}>{titleStatusLabel(title.status)}</StatusBadge>
                <EditRemove
                  busy={busy}
                  onEdit={() => setEditing({ kind: 'title', title })}
                  onRemove={() => void save(() => calls.titles.remove(title.id), '删除执行依据失败')}
                />
              </li>
            ))}
          </ul>
        )}
      </TabSection>

      <TabSection
        title={`执行标的 · ${obligations.length}`}
        actions={
          <AddButton blockedBy={titles.length === 0 ? '先登记执行依据' : null} busy={busy} onClick={() => setEditing({ kind: 'obligation', obligation: null })}>
            新增标的
          </AddButton>
        }
      >
        {obligations.length === 0 ? (
          <Text className={styles.empty}>还没有执行标的。</Text>
        ) : (
          <ul className={styles.list}>
            {obligations.map((obligation) => {
              const balance = summary.balances[obligation.id];
              return (
                <li key={obligation.id} className={styles.row}>
                  <div className={styles.rowMain}>
                    <Text weight="semibold">{obligation.description}</Text>
                    <Text className={styles.small}>
                      {obligationKindLabel(obligation.kind) +
                        (obligation.kind === 'monetary' ? ` · 本金 ${moneyText(obligation.principal)} · ${interestText(obligation.interestSpec)}` : '')}
                    </Text>
                    {balance && (
                      <Text className={styles.small}>
                        {`未到位 ${moneyText(balance.total)}（本金 ${amountText(balance.principal)} · 利息 ${amountText(balance.interest + balance.accruedInterest)} · 费用 ${amountText(balance.fees)}）· 已付 ${amountText(balance.paidPrincipal + balance.paidInterest + balance.paidFees)}`}
                      </Text>
                    )}
                  </div>
                  <StatusBadge variant={obligation.status === 'open' ? 'warn' : 'good'}>{obligationStatusLabel(obligation.status)}</StatusBadge>
                  <Tooltip content="按 费用→利息→本金 重算全部还款的抵扣" relationship="description">
                    <Button
                      size="small"
                      aria-label="重算抵扣"
                      icon={<RefreshCcw size={14} />}
                      disabled={busy}
                      onClick={() => void save(() => calls.obligations.recalc(obligation.id), '重算失败')}
                    />
                  </Tooltip>
                  <EditRemove
                    busy={busy}
                    onEdit={() => setEditing({ kind: 'obligation', obligation })}
                    onRemove={() => void save(() => calls.obligations.remove(obligation.id), '删除执行标的失败')}
                  />
                </li>
              );
            })}
          </ul>
        )}
      </TabSection>

      <TabSection
        title={`到位款项 · ${repayments.length}`}
        actions={
          <AddButton blockedBy={obligations.length === 0 ? '先登记执行标的' : null} busy={busy} onClick={() => setEditing({ kind: 'repayment' })}>
            登记到账
          </AddButton>
        }
      >
        {repayments.length === 0 ? (
          <Text className={styles.empty}>还没有到位款项。</Text>
        ) : (
          <ul className={styles.list}>
            {repayments.map((repayment) => (
              <li key={repayment.id} className={styles.row}>
                <JapaneseYen size={16} aria-hidden />
                <div className={styles.rowMain}>
                  <Text weight="semibold">{`${moneyText(repayment.amount)} · ${descriptionOf(repayment.obligationId)}`}</Text>
                  <Text className={styles.small}>
                    {`${dayLabel(repayment.paidAt)} 到账 · 抵费用 ${amountText(repayment.allocation.fees)} · 抵利息 ${amountText(repayment.allocation.interest)} · 抵本金 ${amountText(repayment.allocation.principal)}` +
                      (repayment.note ? ` · ${repayment.note}` : '')}
                  </Text>
                </div>
                <Button size="small" disabled={busy} onClick={() => void save(() => calls.repayments.remove(repayment.id), '删除款项失败')}>
                  删除
                </Button>
              </li>
            ))}
          </ul>
        )}
      </TabSection>

      <TitleDialog open={editing?.kind === 'title'} error={dialogError} title={editing?.kind === 'title' ? editing.title : null} onSave={saveEdit} onClose={close} />
      <ObligationDialog
        open={editing?.kind === 'obligation'}
        error={dialogError}
        titles={titles}
        obligation={editing?.kind === 'obligation' ? editing.obligation : null}
        onSave={saveEdit}
        onClose={close}
      />
      <RepaymentDialog open={editing?.kind === 'repayment'} error={dialogError} obligations={obligations} onSave={saveEdit} onClose={close} />
    </div>
  );
}
