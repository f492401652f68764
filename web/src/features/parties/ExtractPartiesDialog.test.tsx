import { expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { ExtractPartiesDialog } from './ExtractPartiesDialog';
import { candidateOf, type PartyCandidate } from './parties';
import type { ImportedCandidates } from './partiesStore';

// Queries include hidden elements: under happy-dom tabster may mark the open dialog aria-hidden.
const hidden = { hidden: true } as const;

test('after an import that stopped part-way, the added candidate is shown as done and a retry sends only the rest', async () => {
  const candidates = [
    candidateOf({ name: '张三', role: 'plaintiff', side: 'ours', entityType: 'natural', confidence: 'high' }),
    candidateOf({ name: '某某公司', role: null, side: null, entityType: 'organization', confidence: 'medium' }),
  ];
  const onExtract = vi.fn(async () => ({ candidates }));
  const sent: string[][] = [];
  const onImport = vi.fn(async (chosen: PartyCandidate[], imported: ImportedCandidates) => {
    sent.push(chosen.map((c) => c.name));
    imported.add(chosen[0]);
    return chosen.length === 1;
  });
  const onClose = vi.fn();
  renderInApp(
    <ExtractPartiesDialog open materials={[{ id: 'm-1', title: '起诉状.pdf' }]} importError={null} onExtract={onExtract} onImport={onImport} onClose={onClose} />,
  );

  fireEvent.click(await screen.findByRole('button', { name: '抽取', ...hidden }));
  expect(onExtract).toHaveBeenCalledWith(['m-1']);
  expect(await screen.findByText('地位待定 · 立场待定 · 单位 · 置信度 中')).toBeTruthy();

  fireEvent.click(screen.getByRole('button', { name: '加入 2 位', ...hidden }));
  await screen.findByText('已加入');
  expect((screen.getByRole('checkbox', { name: '张三', ...hidden }) as HTMLInputElement).disabled).toBe(true);
  expect(onClose).not.toHaveBeenCalled();

  fireEvent.click(screen.getByRole('button', { name: '加入 1 位', ...hidden }));
  await waitFor(() => expect(onClose).toHaveBeenCalled());
  expect(sent).toEqual([['张三', '某某公司'], ['某某公司']]);
});
