import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import type { VoiceFillHost } from '../../shared/hooks/useVoiceFilled';
import { toast } from '../../shared/toast';
import { renderInApp } from '../../testing/render';
import { TaskDialog } from './TaskDialog';
import { NOTHING_HEARD } from './taskSpeechFill';

afterEach(() => vi.restoreAllMocks());

function renderDialog() {
  let host: VoiceFillHost | null = null;
  const props = { task: null, error: null, onSave: async () => true, onClose: () => {} };
  const voice = (given: VoiceFillHost) => {
    host = given;
    return <span>{given.filled ? '已按语音预填，请核对后提交' : '说一段'}</span>;
  };
  const view = renderInApp(<TaskDialog open {...props} voice={voice} />);
  const reopen = () => {
    view.rerender(<TaskDialog open={false} {...props} voice={voice} />);
    view.rerender(<TaskDialog open {...props} voice={voice} />);
  };
  return { speak: (text: string) => act(() => host!.onText(text)), reopen };
}

const marked = () =>
  [...document.querySelectorAll('[data-voice-filled="true"]')].map((field) => field.querySelector('label')?.textContent?.replace('*', '').trim());

test('a spoken sentence fills and marks the fields it names; editing one takes its mark away', () => {
  const { speak } = renderDialog();
  speak('标题是复印卷宗，类型清单，备注带原件');
  expect(screen.getByPlaceholderText('如：向法院提交补充证据')).toHaveProperty('value', '复印卷宗');
  expect(screen.getByPlaceholderText('可留空')).toHaveProperty('value', '带原件');
  expect(marked()).toEqual(['标题', '类型', '备注']);
  expect(screen.getByText('已按语音预填，请核对后提交')).toBeTruthy();

  fireEvent.change(screen.getByPlaceholderText('可留空'), { target: { value: '带原件和复印件' } });
  expect(marked()).toEqual(['标题', '类型']);

  // A new result replaces the whole set.
  speak('备注下午去法院');
  expect(marked()).toEqual(['备注']);
  expect(screen.getByPlaceholderText('如：向法院提交补充证据')).toHaveProperty('value', '复印卷宗');
});

test('nothing recognisable leaves the form and says what to say', () => {
  const info = vi.spyOn(toast, 'info').mockImplementation(() => {});
  const { speak } = renderDialog();
  speak('');
  expect(info).toHaveBeenCalledWith(NOTHING_HEARD);
  expect(marked()).toEqual([]);
});

test('opening the dialog again clears the marks', () => {
  const { speak, reopen } = renderDialog();
  speak('标题是复印卷宗');
  expect(marked().length).toBeGreaterThan(0);
  reopen();
  expect(marked()).toEqual([]);
  expect(screen.getByText('说一段')).toBeTruthy();
});
