import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { FluentProvider, webLightTheme } from '@fluentui/react-components';
import { useRef, useState } from 'react';
import { OptionSelect } from './OptionSelect';
import { SegmentedChoice } from './SegmentedChoice';
import { useFocusOnOpen } from './useFocusOnOpen';

const themes = [
  { key: 'system', label: '跟随系统' },
  { key: 'light', label: '浅色' },
  { key: 'dark', label: '深色' },
] as const;

test('segmented choice: a named radio group that marks the current option and reports another', () => {
  const onChange = vi.fn();
  render(<SegmentedChoice options={themes} value="light" onChange={onChange} ariaLabel="主题" />);
  const group = screen.getByRole('radiogroup', { name: '主题' });
  const radios = screen.getAllByRole('radio');
  expect(group.contains(radios[0])).toBe(true);
  expect(radios.map((r) => [r.textContent, r.getAttribute('aria-checked')])).toEqual([
    ['跟随系统', 'false'],
    ['浅色', 'true'],
    ['深色', 'false'],
  ]);
  fireEvent.click(screen.getByRole('radio', { name: '深色' }));
  fireEvent.click(screen.getByRole('radio', { name: '浅色' }));
  expect(onChange.mock.calls).toEqual([['dark']]);
});

describe('segmented choice keys', () => {
  function Chips({ initial }: { initial: 'system' | 'light' | 'dark' | null }) {
    const [value, setValue] = useState(initial);
    return <SegmentedChoice options={themes} value={value} onChange={setValue} ariaLabel="主题" />;
  }
  const checked = () => screen.getAllByRole('radio').map((r) => r.getAttribute('aria-checked') === 'true');
  const tabStops = () => screen.getAllByRole('radio').map((r) => r.tabIndex === 0);

  test.each([
    ['ArrowRight', 'light', 'dark'],
    ['ArrowDown', 'light', 'dark'],
    ['ArrowLeft', 'light', 'system'],
    ['ArrowUp', 'light', 'system'],
    ['ArrowRight', 'dark', 'system'],
    ['ArrowLeft', 'system', 'dark'],
  ] as const)('%s from %s chooses %s, focuses it and makes it the one tab stop', (key, from, to) => {
    render(<Chips initial={from} />);
    fireEvent.keyDown(screen.getByRole('radio', { name: themes.find((t) => t.key === from)!.label }), { key });
    const target = screen.getByRole('radio', { name: themes.find((t) => t.key === to)!.label });
    expect(target.getAttribute('aria-checked')).toBe('true');
    expect(document.activeElement).toBe(target);
    expect(tabStops()).toEqual(themes.map((t) => t.key === to));
  });

  test('with nothing chosen only the first option is a tab stop, and an arrow moves on from it', () => {
    render(<Chips initial={null} />);
    expect(checked()).toEqual([false, false, false]);
    expect(tabStops()).toEqual([true, false, false]);
    fireEvent.keyDown(screen.getByRole('radio', { name: '跟随系统' }), { key: 'ArrowRight' });
    expect(checked()).toEqual([false, true, false]);
  });

  test('other keys leave the choice alone', () => {
    render(<Chips initial="light" />);
    fireEvent.keyDown(screen.getByRole('radio', { name: '浅色' }), { key: 'Home' });
    fireEvent.keyDown(screen.getByRole('radio', { name: '浅色' }), { key: 'a' });
    expect(checked()).toEqual([false, true, false]);
  });
});

describe('select', () => {
  test.each([
    ['a plain text option', ['一审', '二审'], '二审', '二审'],
    ['a labelled option', [{ value: 'team', label: '明理律师事务所' }], 'team', '明理律师事务所'],
    ['a value no option has', [{ value: 'team', label: '明理律师事务所' }], 'gone', ''],
  ])('shows the label of the current value: %s', (_name, options, value, shown) => {
    render(
      <FluentProvider theme={webLightTheme}>
        <OptionSelect ariaLabel="程序" options={options} value={value} onChange={() => {}} />
      </FluentProvider>,
    );
    expect(screen.getByRole('combobox', { name: '程序' }).textContent).toBe(shown);
  });

  test('choosing an option reports its value', () => {
    const onChange = vi.fn();
    render(
      <FluentProvider theme={webLightTheme}>
        <OptionSelect
          ariaLabel="所在律所"
          options={[
            { value: 'p-1', label: '张明（个人空间）' },
            { value: 't-a', label: '明理律师事务所' },
          ]}
          value="p-1"
          onChange={onChange}
        />
      </FluentProvider>,
    );
    fireEvent.click(screen.getByRole('combobox', { name: '所在律所' }));
    fireEvent.click(screen.getByRole('option', { name: '明理律师事务所' }));
    expect(onChange).toHaveBeenCalledWith('t-a');
  });
});

describe('focus on open', () => {
  function Probe({ open }: { open: boolean }) {
    const ref = useRef<HTMLInputElement>(null);
    useFocusOnOpen(open, ref);
    return <input ref={ref} aria-label="邀请码" />;
  }

  test('focuses the field 40 ms after the flag turns true', () => {
    vi.useFakeTimers();
    const view = render(<Probe open={false} />);
    view.rerender(<Probe open />);
    act(() => vi.advanceTimersByTime(39));
    expect(document.activeElement).not.toBe(screen.getByLabelText('邀请码'));
    act(() => vi.advanceTimersByTime(1));
    expect(document.activeElement).toBe(screen.getByLabelText('邀请码'));
  });

  test('a flag that turns false before then cancels the focus', () => {
    vi.useFakeTimers();
    const view = render(<Probe open />);
    act(() => vi.advanceTimersByTime(20));
    view.rerender(<Probe open={false} />);
    act(() => vi.advanceTimersByTime(100));
    expect(document.activeElement).not.toBe(screen.getByLabelText('邀请码'));
  });
});

