import { describe, expect, test, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { Combobox, FluentProvider, Option, webLightTheme } from '@fluentui/react-components';
import { DialogForm, SubmitButton } from './DialogForm';

function renderForm(disabled = false) {
  const onSubmit = vi.fn();
  render(
    <DialogForm onSubmit={onSubmit} disabled={disabled}>
      <input aria-label="标题" />
      <input aria-label="邮箱" type="email" />
      <textarea aria-label="备注" />
      <input aria-label="同意" type="checkbox" />
      <div role="listbox">
        <div role="option" aria-selected="false" tabIndex={0}>
          选项
        </div>
      </div>
      <input aria-label="案由" role="combobox" aria-expanded="false" />
      <div aria-expanded="true">
        <input aria-label="展开中" />
      </div>
      <button type="button">其他按钮</button>
      <SubmitButton>保存</SubmitButton>
    </DialogForm>,
  );
  return onSubmit;
}

type Init = { key: string; keyCode?: number; isComposing?: boolean; ctrlKey?: boolean; metaKey?: boolean };
const enter: Init = { key: 'Enter', keyCode: 13 };

describe('Enter in a dialog form', () => {
  test.each<[string, string, Init, boolean, boolean]>([
    // field, case, key event, submitted, default prevented
    ['标题', 'single-line input', enter, true, true],
    ['邮箱', 'e-mail input', enter, true, true],
    ['标题', 'another key', { key: 'a', keyCode: 65 }, false, false],
    ['标题', 'input method composing', { ...enter, isComposing: true }, false, true],
    ['标题', 'input method key code 229', { key: 'Enter', keyCode: 229 }, false, true],
    ['备注', 'multi-line field', enter, false, false],
    ['备注', 'multi-line field with Ctrl', { ...enter, ctrlKey: true }, true, true],
    ['备注', 'multi-line field with Cmd', { ...enter, metaKey: true }, true, true],
    ['备注', 'multi-line field composing with Ctrl', { ...enter, ctrlKey: true, isComposing: true }, false, true],
    ['案由', 'combobox input', enter, false, true],
    ['展开中', 'input inside an expanded element', enter, false, true],
    ['选项', 'option of a list box', enter, false, false],
    ['同意', 'checkbox', enter, false, false],
    ['其他按钮', 'plain button', enter, false, false],
  ])('%s: %s', (name, _case, init, submitted, prevented) => {
    const onSubmit = renderForm();
    const field = screen.queryByLabelText(name) ?? screen.getByText(name);
    const notPrevented = fireEvent.keyDown(field, init);
    expect(onSubmit).toHaveBeenCalledTimes(submitted ? 1 : 0);
    expect(!notPrevented).toBe(prevented);
  });

  test('a disabled form swallows Enter and the submit button without running the action', () => {
    const onSubmit = renderForm(true);
    expect(fireEvent.keyDown(screen.getByLabelText('标题'), enter)).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    expect(onSubmit).not.toHaveBeenCalled();
  });

  test('the submit button runs the action once', () => {
    const onSubmit = renderForm();
    fireEvent.click(screen.getByRole('button', { name: '保存' }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  test('Enter in an open combobox chooses the option and does not submit', () => {
    const onSubmit = vi.fn();
    const onSelect = vi.fn();
    render(
      <FluentProvider theme={webLightTheme}>
        <DialogForm onSubmit={onSubmit}>
          <Combobox aria-label="角色" onOptionSelect={(_e, data) => onSelect(data.optionValue)}>
            <Option value="plaintiff">原告</Option>
            <Option value="defendant">被告</Option>
          </Combobox>
        </DialogForm>
      </FluentProvider>,
    );
    const input = screen.getByRole('combobox', { name: '角色' });
    fireEvent.click(input);
    fireEvent.keyDown(input, { key: 'ArrowDown', keyCode: 40 });
    expect(fireEvent.keyDown(input, enter)).toBe(false);
    expect(onSelect).toHaveBeenCalledTimes(1);
    expect(onSubmit).not.toHaveBeenCalled();
  });
});
