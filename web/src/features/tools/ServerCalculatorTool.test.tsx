import { useState } from 'react';
import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, within } from '@testing-library/react';
import { deferred } from '../../testing/fakeShell';
import { renderInApp } from '../../testing/render';
import { ServerCalculatorTool } from './ServerCalculatorTool';
import { ToolsDirectory } from './ToolsDirectory';
import { createCalculatorCatalogue, serverResultOf, type RunCalculator, type ServerCalculator, type ServerResult } from './serverCalculators';

const INTEREST: ServerCalculator = {
  id: 'interest',
  label: '借款利息（固定利率 / LPR）',
  basis: '民法典第六百八十条',
  inputSchema: {
    type: 'object',
    required: ['principal'],
    properties: {
      principal: { type: 'number', description: '本金（元）' },
      note: { type: 'string', description: '备注' },
      capAtFourTimesLpr: { type: 'boolean', description: '按 4 倍 LPR 封顶', default: true },
      rate: {
        oneOf: [
          { properties: { kind: { const: 'fixed' }, annualRate: { type: 'number', description: '年利率（%）' } }, required: ['annualRate'] },
          { properties: { kind: { const: 'lpr' }, multiple: { type: 'number', description: '倍数' } } },
        ],
      },
      disability: { type: 'object', properties: { grade: { type: 'integer', description: '伤残等级' } } },
      loans: { type: 'array', items: { type: 'object', properties: { amount: { type: 'number', description: '金额（元）' } } } },
    },
  },
};
const OTHER: ServerCalculator = { id: 'other', label: '另一个计算器', basis: '', inputSchema: { type: 'object', properties: {} } };
const ANSWER: ServerResult = { result: 3008.2191, steps: ['本金 ¥100,000', '366 天'], breakdown: [{ label: '利息', note: '固定', amount: 3008.22 }] };

const card = (label: string) => screen.getByRole('region', { name: label });
const button = () => screen.getByRole('button', { name: /^计算/ });

describe('server calculator form', () => {
  test('draws every field kind from the schema', () => {
    renderInApp(<ServerCalculatorTool calculator={INTEREST} run={vi.fn()} place="page" />);
    expect((screen.getByRole('switch', { name: '按 4 倍 LPR 封顶' }) as HTMLInputElement).checked).toBe(true);
    expect(screen.getByLabelText('本金（元）')).toBeTruthy();
    expect((screen.getByLabelText('备注（可不填）') as HTMLInputElement).placeholder).toBe('');
    expect(screen.getByRole('radio', { name: '固定年利率', checked: true })).toBeTruthy();
    expect((screen.getByLabelText('年利率（%）') as HTMLInputElement).placeholder).toBe('0');
    fireEvent.click(screen.getByRole('radio', { name: 'LPR 倍数' }));
    expect(screen.queryByLabelText('年利率（%）')).toBeNull();
    expect(screen.getByLabelText('倍数（可不填）')).toBeTruthy();

    const injury = screen.getByRole('group', { name: '伤残赔偿' });
    expect(within(injury).getByText('不计入')).toBeTruthy();
    expect(within(injury).queryByLabelText('伤残等级（可不填）')).toBeNull();
    fireEvent.click(within(injury).getByRole('switch', { name: '计入伤残赔偿' }));
    expect(within(injury).getByLabelText('伤残等级（可不填）')).toBeTruthy();

    const loans = screen.getByRole('group', { name: 'loans（可不填）' });
    fireEvent.click(within(loans).getByRole('button', { name: '添加一项' }));
    fireEvent.click(within(loans).getByRole('button', { name: '添加一项' }));
    expect(within(loans).getByRole('group', { name: 'loans 2' })).toBeTruthy();
    fireEvent.click(within(loans).getByRole('button', { name: '删除第 1 项' }));
    expect(within(loans).queryByRole('group', { name: 'loans 2' })).toBeNull();
    expect(within(card(INTEREST.label)).getByText('填好输入后点「计算」，服务端按现行法规与费率计算')).toBeTruthy();
  });

  test('a run shows the answer; a later invalid input keeps it beside the error; a failed call clears it', async () => {
    const runs = [deferred<ServerResult>(), deferred<ServerResult>()];
    const run = vi.fn().mockReturnValueOnce(runs[0].promise).mockReturnValueOnce(runs[1].promise);
    renderInApp(<ServerCalculatorTool calculator={INTEREST} run={run} place="page" />);
    fireEvent.change(screen.getByLabelText('本金（元）'), { target: { value: '100000' } });
    fireEvent.change(screen.getByLabelText('年利率（%）'), { target: { value: '3' } });
    fireEvent.click(button());
    expect(button().textContent).toBe('计算中…');
    expect((button() as HTMLButtonElement).disabled).toBe(true);
    expect(run).toHaveBeenCalledWith('interest', { principal: 100000, capAtFourTimesLpr: true, rate: { kind: 'fixed', annualRate: 3 } });
    await act(async () => runs[0].resolve(ANSWER));
    const result = card(INTEREST.label);
    expect(within(result).getByTestId('result-value').textContent).toBe('¥3,008.22');
    expect(within(result).getByTestId('result-chip').textContent).toBe('服务端计算');
    expect(within(result).getByTestId('result-hint').textContent).toBe('本金 ¥100,000；366 天');
    expect(within(result).getByText('利息（固定）')).toBeTruthy();
    expect(within(result).getByText('¥3,008.22', { selector: 'dd' })).toBeTruthy();

    fireEvent.change(screen.getByLabelText('备注（可不填）'), { target: { value: 'x' } });
    fireEvent.change(screen.getByLabelText('本金（元）'), { target: { value: '' } });
    fireEvent.click(button());
    expect(screen.getByRole('alert').textContent).toBe('请填写「本金（元）」');
    expect(within(result).getByTestId('result-value').textContent).toBe('¥3,008.22');
    expect(run).toHaveBeenCalledTimes(1);

    fireEvent.change(screen.getByLabelText('本金（元）'), { target: { value: '5' } });
    fireEvent.click(button());
    await act(async () => runs[1].reject(new Error('boom')));
    expect(screen.getByRole('alert').textContent).toBe('计算失败');
    expect(within(card(INTEREST.label)).queryByTestId('result-value')).toBeNull();
    expect(button().textContent).toBe('计算');
  });

  // Switches calculators inside one tree, as the page does.
  function Switcher({ run }: { run: RunCalculator }) {
    const [calculator, setCalculator] = useState(INTEREST);
    return (
      <>
        <button onClick={() => setCalculator((c) => (c === INTEREST ? OTHER : INTEREST))}>换一个</button>
        <ServerCalculatorTool calculator={calculator} run={run} place="page" />
      </>
    );
  }

  test('an answer that arrives after another calculator was chosen is dropped; values start afresh', async () => {
    const pending = deferred<ServerResult>();
    const run = vi.fn().mockReturnValue(pending.promise);
    renderInApp(<Switcher run={run} />);
    fireEvent.change(screen.getByLabelText('本金（元）'), { target: { value: '100000' } });
    fireEvent.change(screen.getByLabelText('年利率（%）'), { target: { value: '3' } });
    fireEvent.click(button());
    expect(button().textContent).toBe('计算中…');
    fireEvent.click(screen.getByRole('button', { name: '换一个' }));
    expect(button().textContent).toBe('计算');
    await act(async () => pending.resolve(ANSWER));
    expect(within(card(OTHER.label)).queryByTestId('result-value')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '换一个' }));
    expect((screen.getByLabelText('本金（元）') as HTMLInputElement).value).toBe('');
    expect(within(card(INTEREST.label)).queryByTestId('result-value')).toBeNull();
  });

  test.each([null, {}, { result: '3' }, { result: Number.NaN }])('an answer of %j is a failure', (answer) => {
    expect(() => serverResultOf(answer)).toThrow();
  });
});

describe('catalogue', () => {
  test('the directory shows the loading, failed and ready states; an empty catalogue has no section', async () => {
    const onRetry = vi.fn();
    const view = renderInApp(<ToolsDirectory catalogue={{ status: 'loading' }} onRetry={onRetry} onOpen={vi.fn()} />);
    expect(screen.getByText('正在加载计算器目录…')).toBeTruthy();
    view.rerender(<ToolsDirectory catalogue={{ status: 'failed', message: '计算器目录加载失败' }} onRetry={onRetry} onOpen={vi.fn()} />);
    expect(screen.getByText('计算器目录加载失败')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
    const onOpen = vi.fn();
    view.rerender(<ToolsDirectory catalogue={{ status: 'ready', calculators: [INTEREST] }} onRetry={onRetry} onOpen={onOpen} />);
    fireEvent.click(screen.getByRole('button', { name: /^借款利息/ }));
    expect(onOpen).toHaveBeenCalledWith('srv:interest');
    view.rerender(<ToolsDirectory catalogue={{ status: 'ready', calculators: [] }} onRetry={onRetry} onOpen={onOpen} />);
    expect(screen.queryByRole('region', { name: '服务端计算 · 按现行法规' })).toBeNull();
    expect(screen.getByRole('region', { name: '劳动争议' })).toBeTruthy();
  });

  test('a failed load shows the fallback message; a newer load wins over an older one; entries without an id are skipped', async () => {
    const loads = [deferred<unknown[]>(), deferred<unknown[]>(), deferred<unknown[]>()];
    let call = 0;
    const catalogue = createCalculatorCatalogue(() => loads[call++].promise);
    const first = catalogue.load();
    loads[0].reject(new Error('offline?'));
    await first;
    expect(catalogue.state.get()).toEqual({ status: 'failed', message: '计算器目录加载失败' });
    const older = catalogue.load();
    const newer = catalogue.load();
    loads[2].resolve([{ id: 'interest', label: '利息', basis: 'b', inputSchema: {} }, { label: '无编号' }]);
    await newer;
    loads[1].resolve([]);
    await older;
    expect(catalogue.state.get()).toEqual({ status: 'ready', calculators: [{ id: 'interest', label: '利息', basis: 'b', inputSchema: {} }] });
  });
});
