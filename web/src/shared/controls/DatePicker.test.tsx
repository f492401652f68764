import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { DatePicker } from './DatePicker';
import { pickerDay, pickerLabel, pickerValue } from './datePickerValue';

describe('date picker values', () => {
  test.each([
    ['2026-08-02', '2026年8月2日'],
    ['2024-02-29', '2024年2月29日'],
    ['2026-8-2', ''],
    ['2026-08-02T00:00:00Z', ''],
    ['2026/08/02', ''],
    [' 2026-08-02', ''],
    ['2026-02-30', ''],
    ['2026-13-01', ''],
    ['今天', ''],
    ['', ''],
  ])('%j shows as %j', (value, shown) => {
    expect(pickerLabel(pickerDay(value))).toBe(shown);
  });

  test('a chosen day is emitted zero-padded, no day as ""', () => {
    expect(pickerValue(new Date(2026, 0, 5, 15, 30))).toBe('2026-01-05');
    expect(pickerValue(null)).toBe('');
    expect(pickerValue(undefined)).toBe('');
  });
});

// The calendar is a lazy chunk: the first test to show it waits for the module to load, which takes
// seconds when the machine's cores are shared.
const loaded = (name: string) => screen.findByRole('combobox', { name }, { timeout: 10_000 });

describe('date picker', () => {
  test('shows its value read-only with the placeholder when empty, and clearing emits ""', async () => {
    const onChange = vi.fn();
    const view = renderInApp(<DatePicker value="2026-08-02" onChange={onChange} ariaLabel="起息日" />);
    const field = await loaded('起息日');
    expect((field as HTMLInputElement).value).toBe('2026年8月2日');
    expect((field as HTMLInputElement).readOnly).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '清除日期' }));
    expect(onChange).toHaveBeenCalledWith('');

    view.rerender(<DatePicker value="8/2/2026" onChange={onChange} ariaLabel="起息日" />);
    const empty = screen.getByRole('combobox', { name: '起息日' }) as HTMLInputElement;
    expect(empty.value).toBe('');
    expect(empty.placeholder).toBe('选择日期');
    expect(screen.queryByRole('button', { name: '清除日期' })).toBeNull();
  });

  test('the calendar opens on the month of the value, Monday first, and a chosen day is emitted', async () => {
    const onChange = vi.fn();
    renderInApp(<DatePicker value="2026-08-02" onChange={onChange} ariaLabel="止息日" />);
    fireEvent.click(await loaded('止息日'));
    const grid = await screen.findByRole('grid', { name: /^2026年8月, 已选 2026年8月2日/ });
    const headers = [...grid.querySelectorAll('th')].map((th) => th.textContent);
    expect(headers).toEqual(['一', '二', '三', '四', '五', '六', '日']);
    for (const name of [/^上个月 7月$/, /^下个月 9月$/, /^上一年 2025年$/, /^下一年 2027年$/, /^回到今天$/]) {
      expect(screen.getByRole('button', { name })).toBeTruthy();
    }
    const ninth = [...grid.querySelectorAll('button')].find((b) => b.textContent === '9' && !b.closest('[aria-disabled="true"]'))!;
    fireEvent.click(ninth);
    expect(onChange).toHaveBeenLastCalledWith('2026-08-09');
  });
});
