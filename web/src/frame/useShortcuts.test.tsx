import { fireEvent, render } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { createCaseSnapshotStore, EMPTY_SNAPSHOT, type CaseItem } from '../features/cases/caseListSnapshot';
import type { Dictation } from '../shared/voice/dictation';
import { SpeechBar } from '../shared/voice/SpeechBar';
import { createFrameController, type FrameController } from './frameController';
import { railViewOf } from './navigation';
import { useShortcuts } from './useShortcuts';

const item: CaseItem = { id: 'c1', matterId: 'c1', localId: null, name: '甲诉乙', caseType: 'civil', role: 'plaintiff', roleLabel: '原告代理', status: 'active', updatedAt: '', sourcePath: null, fileCount: 0, latestModified: null };

function Frame({ frame, dictation }: { frame: FrameController; dictation: Dictation | null }) {
  useShortcuts(frame);
  return dictation && <SpeechBar dictation={dictation} />;
}

function caseOpenFrom(view: 'workbench' | 'cases') {
  const frame = createFrameController({ snapshot: createCaseSnapshotStore(async () => EMPTY_SNAPSHOT, () => 'x'), warn: vi.fn(), info: vi.fn() });
  frame.navigate(view);
  frame.openCaseRow(item);
  return frame;
}

test.each([
  ['a dictation is running: it is cancelled and the case stays open', true, 'c1'],
  ['nothing is dictated: the case closes', false, null],
])('Escape in an open case while %s', (_name, dictating, openAfter) => {
  const frame = caseOpenFrom('cases');
  const cancel = vi.fn();
  const dictation: Dictation = { phase: 'recording', liveText: '', level: { current: 0 }, start: vi.fn(), stop: vi.fn(), cancel };
  render(<Frame frame={frame} dictation={dictating ? dictation : null} />);

  fireEvent.keyDown(window, { key: 'Escape' });
  expect(cancel).toHaveBeenCalledTimes(dictating ? 1 : 0);
  expect(frame.navigation.get().openCase?.item.id ?? null).toBe(openAfter);
});

test.each(['workbench', 'cases'] as const)('a case opened from %s marks 案件 on the rail', (view) => {
  const frame = caseOpenFrom(view);
  expect(frame.navigation.get().view).toBe(view);
  expect(railViewOf(frame.navigation.get())).toBe('cases');
});
