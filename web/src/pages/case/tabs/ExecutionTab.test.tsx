import { screen, waitFor, within } from '@testing-library/react';
import { ApiError } from '@vemo/norvane-api';
import { expect, test, vi } from 'vitest';
import type { ExecutionCalls } from '../../../features/execution/executionStore';
import { renderInApp } from '../../../testing/render';
import { ExecutionTab } from './ExecutionTab';

function calls(fields: { titles?: unknown[]; obligations?: unknown[]; repayments?: unknown[]; summary?: () => Promise<unknown> } = {}) {
  return {
    titles: { list: vi.fn(async () => fields.titles ?? []), create: vi.fn(), update: vi.fn(), remove: vi.fn() },
    obligations: { list: vi.fn(async () => fields.obligations ?? []), create: vi.fn(), update: vi.fn(), remove: vi.fn(), recalc: vi.fn() },
    repayments: { list: vi.fn(async () => fields.repayments ?? []), create: vi.fn(), remove: vi.fn() },
    summary: vi.fn(fields.summary ?? (async () => ({ asOf: '2025-03-02', totals: {} }))),
  } as unknown as ExecutionCalls;
}

test('a case not in execution shows the closed panel', async () => {
  renderInApp(<ExecutionTab calls={calls({ summary: () => Promise.reject(new ApiError({ status: 422, code: 'NOT_EXECUTION_MATTER', message: '非执行案件' })) })} />);
  expect(await screen.findByText('执行工作台只对执行案件开放')).toBeTruthy();
  expect(screen.getByText(/案件进入执行程序（记录「申请执行」等事件）后/)).toBeTruthy();
});

test('the ledger: prerequisites gate the add buttons and a repayment shows its allocation', async () => {
  const empty = calls();
  const { unmount } = renderInApp(<ExecutionTab calls={empty} />);
  expect((await screen.findByRole('button', { name: '新增标的' })).getAttribute('aria-disabled')).toBe('true');
  expect(screen.getByRole('button', { name: '登记到账' }).getAttribute('aria-disabled')).toBe('true');
  unmount();

  renderInApp(
    <ExecutionTab
      calls={calls({
        titles: [{ id: 't-1', kind: 'judgment', docNo: '(2025)京0105民初1号', status: 'confirmed' }],
        obligations: [{ id: 'o-1', titleId: 't-1', kind: 'monetary', description: '支付货款', principal: 100000, fees: 2000, status: 'open', interestSpec: { kind: 'fixed', annualRatePercent: 6, from: '2025-01-01' } }],
        repayments: [
          { id: 'r-1', obligationId: 'o-1', paidAt: '2025-03-02', amount: 10000, allocation: { fees: 2000, interest: 986.3, principal: 7013.7 } },
          { id: 'r-2', obligationId: 'o-gone', paidAt: '2025-03-03', amount: 5, note: '法院划扣', allocation: {} },
        ],
        summary: async () => ({
          asOf: '2025-03-02',
          totals: { principal: 92986.3, interest: 0, fees: 0, paid: 10000, total: 92986.3 },
          obligations: [{ obligation: { id: 'o-1' }, balance: { total: 92986.3, principal: 92986.3, paidFees: 2000, paidInterest: 986.3, paidPrincipal: 7013.7 } }],
        }),
      })}
    />,
  );
  expect(await screen.findByText('结算 · 截至 3月2日')).toBeTruthy();
  await waitFor(() => expect(screen.getByRole('button', { name: '新增标的' }).getAttribute('aria-disabled')).not.toBe('true'));
  expect(screen.getByText('金钱给付 · 本金 ¥ 100,000.00 · 年利率 6% · 自 2025-01-01')).toBeTruthy();
  expect(screen.getByText('未到位 ¥ 92,986.30（本金 92,986.30 · 利息 0.00 · 费用 0.00）· 已付 10,000.00')).toBeTruthy();
  const repayments = within(screen.getByRole('region', { name: '到位款项 · 2' }));
  expect(repayments.getByText('3月2日 到账 · 抵费用 2,000.00 · 抵利息 986.30 · 抵本金 7,013.70')).toBeTruthy();
  expect(repayments.getByText('¥ 5.00 · 已删除的标的')).toBeTruthy();
  expect(repayments.getByText('3月3日 到账 · 抵费用 0.00 · 抵利息 0.00 · 抵本金 0.00 · 法院划扣')).toBeTruthy();
});
