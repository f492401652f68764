import { expect, test, vi } from 'vitest';
import { fireEvent, screen } from '@testing-library/react';
import { fakeDictation } from '../../testing/fakeDictation';
import { renderInApp } from '../../testing/render';
import { NotesSection } from './NotesSection';
import { createNotesStore, type NoteCalls } from './notesStore';

test('语音输入便签: the bar replaces the hint row and the heard text joins the draft as it is', () => {
  const voice = fakeDictation();
  const calls = { list: vi.fn(async () => ({ records: [], total: 0 })) };
  const store = createNotesStore({ kind: 'matter', id: 'm-1' }, calls as unknown as NoteCalls);
  renderInApp(<NotesSection store={store} dictate={voice.dictate} />);
  const draft = screen.getByRole('textbox', { name: '新便签' });
  fireEvent.change(draft, { target: { value: '对方说下周' } });

  fireEvent.click(screen.getByRole('button', { name: '语音输入便签' }));
  expect(voice.calls.start).toHaveBeenCalledOnce();
  voice.phase('recording');
  expect(screen.queryByText('便签只在本所可见，不进入文书')).toBeNull();
  expect(document.querySelector('[data-speech-bar]')).not.toBeNull();

  voice.hear('补交借条原件');
  expect(draft).toHaveProperty('value', '对方说下周补交借条原件');
  expect(screen.getByText('便签只在本所可见，不进入文书')).toBeTruthy();
});
