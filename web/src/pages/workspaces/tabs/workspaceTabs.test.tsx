import { describe, expect, test, vi } from 'vitest';
import { screen, waitFor } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { renderInApp } from '../../../testing/render';
import { ConsultationTab } from './ConsultationTab';
import { DiligenceTab } from './DiligenceTab';

type Diligence = CloudApi['main']['workspaces']['diligence'];
type Consultation = CloudApi['main']['workspaces']['consultation'];

const ITEM = { key: 'license', no: 1, label: '营业执照', required: true, status: 'missing', hint: '最新版', materialIds: [] };

function diligenceCalls(items: unknown[]): Diligence {
  return {
    list: vi.fn(async () => ({ items })),
    init: vi.fn(async () => ({ items: [ITEM], counts: { missing: 1, suggested: 0, matched: 0, waived: 0 } })),
    update: vi.fn(),
    match: vi.fn(),
    interviewOutline: vi.fn(),
    supplementRequest: vi.fn(),
  } as unknown as Diligence;
}

describe('diligence tab', () => {
  test('a fresh writable workspace seeds its checklist once and shows it', async () => {
    const calls = diligenceCalls([]);
    renderInApp(<DiligenceTab workspaceId="w1" readOnly={false} calls={calls} />);
    expect(await screen.findByText('营业执照')).toBeTruthy();
    expect(screen.getByText('缺失 1')).toBeTruthy();
    expect(calls.init).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: '按材料自动匹配' })).toBeTruthy();
  });

  test.each([
    ['a read-only workspace with an empty checklist', [], true, '清单为空'],
    ['a checklist that has items', [ITEM], false, '营业执照'],
  ])('%s is not seeded', async (_name, items, readOnly, shown) => {
    const calls = diligenceCalls(items);
    renderInApp(<DiligenceTab workspaceId="w1" readOnly={readOnly} calls={calls} />);
    expect(await screen.findByText(shown)).toBeTruthy();
    expect(calls.init).not.toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: '按材料自动匹配' }) === null).toBe(readOnly);
  });
});

describe('consultation tab', () => {
  const turn = { id: 't1', seq: 1, speaker: 'client', text: '朋友借了五万没还', createdAt: '2026-03-05T02:00:00Z', fastLineStatus: 'done' };
  const state = (turns: unknown[], finishedAt: string | null = null) => ({ turns, fastLine: null, issues: [], finishedAt, summaryDocumentId: null });
  const calls = (answer: unknown) => ({ state: vi.fn(async () => answer), addTurn: vi.fn(), finish: vi.fn() }) as unknown as Consultation;

  test('without turns the finish button is disabled', async () => {
    renderInApp(<ConsultationTab workspaceId="w1" readOnly={false} calls={calls(state([]))} onFinished={() => {}} />);
    expect(await screen.findByText('把来访人说的话按轮次记下来，服务端会即时提示还需要问什么、哪里有风险。')).toBeTruthy();
    expect(screen.getByRole('button', { name: '结束接谈并生成纪要' })).toHaveProperty('disabled', true);
    expect(screen.getByPlaceholderText('来访人说了什么…')).toBeTruthy();
  });

  test.each([
    ['read-only', true, null],
    ['finished', false, '2026-03-05T03:00:00Z'],
  ])('a %s consultation shows its turns without the form or the finish button', async (_name, readOnly, finishedAt) => {
    renderInApp(<ConsultationTab workspaceId="w1" readOnly={readOnly} calls={calls(state([turn], finishedAt))} onFinished={() => {}} />);
    expect(await screen.findByText('朋友借了五万没还')).toBeTruthy();
    await waitFor(() => expect(screen.queryByRole('form', { name: '记录一轮' })).toBeNull());
    expect(screen.queryByRole('button', { name: '结束接谈并生成纪要' })).toBeNull();
    expect(screen.queryByRole('textbox', { name: '本轮内容' })).toBeNull();
  });
});
