import { afterEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { AnswerBody } from './AnswerBody';

const sources = [
  { sourceId: 'L1', kind: 'law', title: '中华人民共和国民法典', articleNo: '第五百七十七条', text: '第五百七十七条 当事人一方不履行合同义务', legalStatus: '现行有效', effectiveDate: '2021-01-01' },
  { sourceId: 'm-1', kind: 'material', title: '借款合同.pdf', text: '借款金额十万元', applicability: 'uncertain' },
];

afterEach(() => vi.useRealTimers());

describe('AnswerBody', () => {
  test('markers become chips with their names; a fenced marker, four digits and an unknown letter stay text', () => {
    renderInApp(<AnswerBody markdown={'依据[L1]和[M1]。\n\n```\n[L1]\n```\n\n[L1000] [X1] [C1]'} streaming={false} sources={sources} />);
    expect(screen.getByRole('button', { name: '引用法规 1：中华人民共和国民法典 第五百七十七条' }).textContent).toBe('法规 1');
    expect(screen.getByRole('button', { name: '引用材料 1：借款合同.pdf（待核对）' })).toBeTruthy();
    expect(screen.getByText('[L1]', { selector: 'code' })).toBeTruthy();
    expect(screen.getByText(/\[L1000\] \[X1\]/)).toBeTruthy();
    const missing = screen.getByText('[C1]');
    expect(missing.hasAttribute('data-missing-source')).toBe(true);
    expect(screen.getAllByRole('button')).toHaveLength(2);
  });

  test.each([
    ['[法规库](https://flk.npc.gov.cn/x)', 'https://flk.npc.gov.cn/x'],
    ['[本地](http://127.0.0.1/y)', 'http://127.0.0.1/y'],
  ])('%s is an anchor opening a new window without referrer', (markdown, href) => {
    renderInApp(<AnswerBody markdown={markdown} streaming={false} sources={[]} />);
    const link = screen.getByRole('link');
    expect(link.getAttribute('href')).toBe(href);
    expect(link.getAttribute('target')).toBe('_blank');
    expect(link.getAttribute('rel')).toBe('noopener noreferrer');
  });

  test.each([
    ['[点我](javascript:alert(1))', '点我'],
    ['[文件](file:///etc/passwd)', '文件'],
    ['[相对](/a/b)', '相对'],
    ['<a href="https://x.test">原样</a>', null],
  ])('%s is not a link', (markdown, text) => {
    const { container } = renderInApp(<AnswerBody markdown={markdown} streaming={false} sources={[]} />);
    expect(screen.queryByRole('link')).toBeNull();
    expect(container.querySelector('a')).toBeNull();
    if (text) expect(screen.getByText(text)).toBeTruthy();
  });

  test('the hover card opens after 150 ms, not after a 100 ms hover, and a click opens the references', async () => {
    vi.useFakeTimers();
    const onOpen = vi.fn();
    renderInApp(<AnswerBody markdown="见[L1]" streaming={false} sources={sources} onOpenReferences={onOpen} />);
    const chip = screen.getByRole('button', { name: /引用法规 1/ });
    fireEvent.mouseEnter(chip);
    await act(() => vi.advanceTimersByTimeAsync(100));
    fireEvent.mouseLeave(chip);
    await act(() => vi.advanceTimersByTimeAsync(400));
    expect(screen.queryByText('当事人一方不履行合同义务')).toBeNull();
    fireEvent.mouseEnter(chip);
    await act(() => vi.advanceTimersByTimeAsync(150));
    expect(screen.getByText('当事人一方不履行合同义务')).toBeTruthy();
    expect(screen.getByText('法规 1 · 2021年01月01日施行 | 现行有效')).toBeTruthy();
    fireEvent.click(chip);
    expect(onOpen).toHaveBeenCalledWith('L1');
  });

  test('a table gets its copy and enlarge tools', () => {
    renderInApp(<AnswerBody markdown={'| 项 | 金额 |\n|---|---|\n| 本金 | 10 |'} streaming={false} sources={[]} />);
    expect(screen.getByRole('button', { name: '复制表格，可粘贴到 Excel / Word' })).toBeTruthy();
    expect(screen.getByRole('button', { name: '放大查看' })).toBeTruthy();
  });
});
