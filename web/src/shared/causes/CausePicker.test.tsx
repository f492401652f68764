import { useState } from 'react';
import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import { ApiError, type ApiRecord, type CloudApi } from '@vemo/norvane-api';
import { renderInApp } from '../../testing/render';
import { loadCause, NO_CAUSE_DICTIONARY, searchCauses, type CaseCause } from './caseCauses';
import { CausePicker } from './CausePicker';

const SALES: ApiRecord = {
  code: '9003',
  name: '买卖合同纠纷',
  ancestors: [
    { code: '9', name: '合同、准合同纠纷' },
    { code: '90', name: '合同纠纷' },
  ],
};
const LENDING: ApiRecord = { code: '9017', name: '民间借贷纠纷', ancestors: [] };
const SALES_CAUSE: CaseCause = {
  code: '9003',
  name: '买卖合同纠纷',
  ancestors: [
    { code: '9', name: '合同、准合同纠纷' },
    { code: '90', name: '合同纠纷' },
  ],
};

interface Pending {
  keyword: string | undefined;
  resolve: (entries: ApiRecord[]) => void;
  reject: (error: unknown) => void;
}

/** The two cause calls, each answered when the test says so. */
function fakeMain() {
  const pending: Pending[] = [];
  const caseCauses = vi.fn(
    (_type: string, query?: { keyword?: string }) =>
      new Promise<ApiRecord[]>((resolve, reject) => pending.push({ keyword: query?.keyword, resolve, reject })),
  );
  const caseCause = vi.fn(async () => SALES);
  return { main: { caseCauses, caseCause } as unknown as CloudApi['main'], pending, caseCauses };
}

function Picker({ main, caseType = 'civil', initial = null }: { main: CloudApi['main']; caseType?: string; initial?: CaseCause | null }) {
  const [cause, setCause] = useState<CaseCause | null>(initial);
  return (
    <>
      <CausePicker main={main} caseType={caseType} value={cause} onChange={setCause} hint="可稍后补充" />
      <output aria-label="当前案由">{cause ? cause.code : '无'}</output>
    </>
  );
}

const field = () => screen.getByRole<HTMLInputElement>('combobox', { name: '案由（可选）' });
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
const wait = (ms: number) => act(async () => void vi.advanceTimersByTime(ms));
const answer = (entry: Pending, entries: ApiRecord[]) => act(async () => entry.resolve(entries));

describe('the cause picker', () => {
  test('searches 300 ms after the last keystroke, only once, and shows names with their ancestors', async () => {
    vi.useFakeTimers();
    const { main, pending, caseCauses } = fakeMain();
    renderInApp(<Picker main={main} />);
    type('买');
    await wait(200);
    type('买卖');
    await wait(299);
    expect(caseCauses).not.toHaveBeenCalled();
    expect(screen.getByRole('option', { name: '搜索中…' }).getAttribute('aria-disabled')).toBe('true');
    await wait(1);
    expect(caseCauses).toHaveBeenCalledTimes(1);
    expect(caseCauses).toHaveBeenCalledWith('civil', { keyword: '买卖' });
    await answer(pending[0], [SALES, LENDING]);
    expect(screen.getByRole('option', { name: '买卖合同纠纷 · 合同、准合同纠纷 / 合同纠纷' })).toBeTruthy();
    expect(screen.getByRole('option', { name: '民间借贷纠纷' })).toBeTruthy();
  });

  test('an answer overtaken by a newer keystroke is dropped', async () => {
    vi.useFakeTimers();
    const { main, pending } = fakeMain();
    renderInApp(<Picker main={main} />);
    type('买卖');
    await wait(300);
    type('借贷');
    await wait(300);
    expect(pending.map((p) => p.keyword)).toEqual(['买卖', '借贷']);
    await answer(pending[1], [LENDING]);
    await answer(pending[0], [SALES]);
    expect(screen.getByRole('option', { name: '民间借贷纠纷' })).toBeTruthy();
    expect(screen.queryByRole('option', { name: /买卖合同纠纷/ })).toBeNull();
  });

  test('choosing a cause fills the field and the hint; typing something else clears the choice', async () => {
    vi.useFakeTimers();
    const { main, pending, caseCauses } = fakeMain();
    renderInApp(<Picker main={main} />);
    expect(screen.getByText('可稍后补充')).toBeTruthy();
    type('买卖');
    await wait(300);
    await answer(pending[0], [SALES]);
    fireEvent.click(screen.getByRole('option', { name: /买卖合同纠纷/ }));
    expect(field().value).toBe('买卖合同纠纷');
    expect(screen.getByLabelText('当前案由').textContent).toBe('9003');
    expect(screen.getByText('已选：买卖合同纠纷 · 可稍后补充')).toBeTruthy();
    // The chosen name itself asks nothing.
    await wait(1000);
    expect(caseCauses).toHaveBeenCalledTimes(1);
    type('买卖合同');
    expect(screen.getByLabelText('当前案由').textContent).toBe('无');
    expect(field().value).toBe('买卖合同');
    expect(screen.queryByText(/已选：/)).toBeNull();
  });

  test('the field follows a selection made elsewhere', () => {
    const { main } = fakeMain();
    const view = renderInApp(<CausePicker main={main} caseType="civil" value={null} onChange={() => {}} />);
    expect(field().value).toBe('');
    view.rerender(<CausePicker main={main} caseType="civil" value={SALES_CAUSE} onChange={() => {}} />);
    expect(field().value).toBe('买卖合同纠纷');
  });

  test.each([
    ['no input', '', '输入关键字开始搜索'],
    ['no match', '火星', '没有匹配的案由'],
  ])('the empty list says why: %s', async (_case, text, line) => {
    vi.useFakeTimers();
    const { main, pending } = fakeMain();
    renderInApp(<Picker main={main} />);
    type(text === '' ? 'x' : text);
    if (text === '') type('');
    await wait(300);
    if (pending[0]) await answer(pending[0], []);
    expect(screen.getByRole('option', { name: line }).getAttribute('aria-disabled')).toBe('true');
  });

  test.each([
    ['an error of the cloud', new ApiError({ message: '服务暂时不可用，请稍后再试', status: 503, code: 'UNAVAILABLE' }), '服务暂时不可用，请稍后再试'],
    ['an error without text', new TypeError('x is undefined'), '案由搜索失败'],
  ])('a failed search shows %s as the field error', async (_case, error, shown) => {
    vi.useFakeTimers();
    const { main, pending } = fakeMain();
    renderInApp(<Picker main={main} />);
    type('买卖');
    await wait(300);
    await act(async () => pending[0].reject(error));
    expect(screen.getByText(shown)).toBeTruthy();
  });

  test('a case type without dictionary lists nothing and asks nothing', async () => {
    vi.useFakeTimers();
    const { main, caseCauses } = fakeMain();
    renderInApp(<Picker main={main} caseType="arbitration" />);
    type('买卖');
    await wait(300);
    expect(caseCauses).not.toHaveBeenCalled();
    expect(screen.getByRole('option', { name: '没有匹配的案由' })).toBeTruthy();
  });
});

describe('cause calls', () => {
  test('a search without keyword leaves the keyword out; entries without code or name are dropped', async () => {
    const { main, pending, caseCauses } = fakeMain();
    const found = searchCauses(main, 'criminal', '');
    expect(caseCauses).toHaveBeenCalledWith('criminal', undefined);
    pending[0].resolve([{ code: '', name: '无码' }, { code: '1', name: '盗窃罪', ancestors: ['侵犯财产罪'] }, null as unknown as ApiRecord]);
    expect(await found).toEqual([{ code: '1', name: '盗窃罪', ancestors: [{ code: '', name: '侵犯财产罪' }] }]);
  });

  test('one cause by code; a case type without dictionary refuses without asking', async () => {
    const { main } = fakeMain();
    expect(await loadCause(main, 'civil', '9003')).toEqual(SALES_CAUSE);
    await expect(loadCause(main, 'execution', '9003')).rejects.toThrow(NO_CAUSE_DICTIONARY);
    expect(main.caseCause).toHaveBeenCalledTimes(1);
  });
});
