import { describe, expect, test, vi } from 'vitest';
import { DEMO_ROOT } from './bridgeDemoData';
import { createBrowserBridge, DEMO_SCAN_DELAY_MS } from './browserBridge';

const BASE_MS = 1_790_000_000_500;

function bridgeAt(start = BASE_MS) {
  let now = start;
  const bridge = createBrowserBridge(() => now);
  return { bridge, tick: (seconds: number) => (now += seconds * 1000) };
}

async function scanned(bridge: ReturnType<typeof createBrowserBridge>) {
  vi.useFakeTimers();
  const scan = bridge.scanCaseRoot();
  await vi.advanceTimersByTimeAsync(DEMO_SCAN_DELAY_MS);
  vi.useRealTimers();
  return scan;
}

describe('browser-mode scan', () => {
  test('answers the demonstration scan 650 ms after the call, times counted from the base taken once', async () => {
    const { bridge, tick } = bridgeAt();
    tick(5_000);
    vi.useFakeTimers();
    let answer: Awaited<ReturnType<typeof bridge.scanCaseRoot>> | undefined;
    void bridge.scanCaseRoot().then((result) => (answer = result));
    await vi.advanceTimersByTimeAsync(DEMO_SCAN_DELAY_MS - 1);
    expect(answer).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(answer).toMatchObject({ rootPath: DEMO_ROOT, scannedFolders: 12, scannedFiles: 156, elapsedMs: 618 });
    const base = Math.floor(BASE_MS / 1000);
    expect(answer?.candidates.map((c) => [c.id, c.latestModified, c.status, c.selected])).toEqual([
      ['demo-1', base - 7_200, 'ready', true],
      ['demo-2', base - 86_400, 'ready', true],
      ['demo-3', base - 172_800, 'review', true],
      ['demo-4', base - 604_800, 'excluded', false],
    ]);
    expect(DEMO_ROOT.endsWith('/Documents/在办案件')).toBe(true);
    for (const candidate of answer?.candidates ?? []) {
      expect(candidate.sourcePath).toBe(`${DEMO_ROOT}/${candidate.folderName}`);
      expect(candidate.suggestedName).toBe(candidate.folderName);
    }
  });

  test('each answer is a fresh copy that can be edited without touching the next', async () => {
    const { bridge } = bridgeAt();
    const first = await scanned(bridge);
    first.candidates[0].suggestedName = '改过的名字';
    first.candidates[0].sampleFiles.push('多出来的.pdf');
    first.candidates.pop();
    const second = await scanned(bridge);
    expect(second.candidates).toHaveLength(4);
    expect(second.candidates[0].suggestedName).toBe(second.candidates[0].folderName);
    expect(second.candidates[0].sampleFiles).toEqual(['起诉状.docx', '证据目录.pdf', '物业服务合同.pdf']);

    const files = bridge.listCaseFiles();
    files[0].name = 'x';
    expect(bridge.listCaseFiles()[0].name).toBe('起诉状.docx');
  });
});

describe('browser-mode registrations', () => {
  test('the demonstration import registers three, then finds all three registered and keeps their cloud cases', async () => {
    const { bridge, tick } = bridgeAt();
    const { candidates } = await scanned(bridge);
    tick(60);
    const first = bridge.createCases(candidates);
    expect([first.created, first.updated, first.skipped]).toEqual([3, 0, 1]);
    expect(first.cases.map((c) => [c.id, c.cloudCaseId, c.syncStatus])).toEqual([
      ['demo-1', null, 'pending'],
      ['demo-2', null, 'pending'],
      ['demo-3', null, 'pending'],
    ]);
    expect(first.cases[0].createdAt).toBe(Math.floor(BASE_MS / 1000) + 60);
    expect(bridge.listLocalCases().map((c) => c.id)).toEqual(['demo-1', 'demo-2', 'demo-3', 'case-existing-1']);

    bridge.bindCloudCase('demo-1', 'm-1');
    bridge.bindCloudCase('demo-2', 'm-2');
    // The same folders again, renamed and with new ids as a second scan in the page would give them.
    const again = (await scanned(bridge)).candidates.map((c) => ({ ...c, id: `${c.id}-again`, suggestedName: `${c.suggestedName}（新）`, role: '被告代理' }));
    const second = bridge.createCases(again);
    expect([second.created, second.updated, second.skipped]).toEqual([0, 3, 1]);
    expect(second.cases.map((c) => [c.id, c.cloudCaseId, c.role])).toEqual([
      ['demo-1', 'm-1', '原告代理'],
      ['demo-2', 'm-2', '刑事辩护'],
      ['demo-3', null, '待确认'],
    ]);
    expect(second.cases[0].name).toBe(candidates[0].suggestedName);
    expect(bridge.listLocalCases()).toHaveLength(4);

    second.cases[0].cloudCaseId = 'tampered';
    expect(bridge.listLocalCases()[0].cloudCaseId).toBe('m-1');
  });

  test('binding marks a registration synced; an unknown id changes nothing; delete removes by id', () => {
    const { bridge } = bridgeAt();
    const before = bridge.listLocalCases();
    bridge.bindCloudCase('not-stored', 'm-9');
    expect(bridge.listLocalCases()).toEqual(before);
    bridge.bindCloudCase('case-existing-1', 'm-7');
    expect(bridge.listLocalCases()[0]).toMatchObject({ cloudCaseId: 'm-7', syncStatus: 'synced', fileCount: 42 });
    bridge.deleteLocalCase('not-stored');
    expect(bridge.listLocalCases()).toHaveLength(1);
    bridge.deleteLocalCase('case-existing-1');
    expect(bridge.listLocalCases()).toEqual([]);
  });
});
