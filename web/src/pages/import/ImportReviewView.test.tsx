import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, within } from '@testing-library/react';
import { createCaseSnapshotStore, EMPTY_SNAPSHOT, type CaseItem, type CaseListSnapshot } from '../../features/cases/caseListSnapshot';
import type { SyncDeps } from '../../features/import/cloudSync';
import { createImportStore } from '../../features/import/importStore';
import type { CaseCandidate, ScanResult } from '../../platform/bridgeRecords';
import { caseCandidate } from '../../testing/builders';
import { deferred } from '../../testing/fakeShell';
import { renderInApp } from '../../testing/render';
import { ImportReviewView } from './ImportReviewView';

// The first toast or list box takes seconds to render when the machine's cores are shared by other builds.
const SLOW_RENDER = { timeout: 5_000 };

function candidate(id: string, name: string, fields: Partial<CaseCandidate> = {}): CaseCandidate {
  return caseCandidate(id, { sourcePath: `/home/me/在办案件/${name}`, folderName: name, suggestedName: name, fileCount: 28, totalBytes: 37_748_736, confidence: 94, sampleFiles: ['起诉状.docx'], reasons: ['识别到起诉状与证据目录'], ...fields });
}

const SCAN: ScanResult = {
  rootPath: '/home/me/在办案件',
  scannedFolders: 12,
  scannedFiles: 156,
  elapsedMs: 618,
  candidates: [
    candidate('a', '青禾物业诉李某物业服务合同纠纷'),
    candidate('b', '周某劳动争议', { role: '待确认', status: 'review', confidence: 72, reasons: ['识别到仲裁通知书'], sampleFiles: ['劳动合同.pdf'] }),
    candidate('c', '法律顾问资料', { role: '待确认', status: 'excluded', confidence: 39, selected: false, totalBytes: 696_320, fileCount: 3 }),
  ],
};

function caseItem(id: string, name: string, localId: string | null = null): CaseItem {
  return { id, matterId: id, localId, name, caseType: 'civil', role: 'plaintiff', roleLabel: '原告代理', status: 'active', updatedAt: '', sourcePath: null, fileCount: 0, latestModified: null };
}

/** The review of SCAN over a case list the test loads when it wants. */
async function setup(cases: CaseItem[] = []) {
  const loads: Array<ReturnType<typeof deferred<CaseListSnapshot>>> = [];
  const snapshot = createCaseSnapshotStore(
    () => {
      const load = deferred<CaseListSnapshot>();
      loads.push(load);
      return load.promise;
    },
    (error) => String(error),
  );
  const createCases = vi.fn(async () => ({ created: 0, updated: 0, skipped: 0, cases: [] }));
  const store = createImportStore({
    scanCaseRoot: async () => structuredClone(SCAN),
    createCases,
    main: {} as SyncDeps['main'],
    bindCloudCase: vi.fn(),
    deleteLocalCase: vi.fn(),
    onSynced: vi.fn(),
  });
  await store.scan();
  const loaded = async () => {
    void snapshot.reload();
    await act(async () => loads.at(-1)!.resolve({ ...EMPTY_SNAPSHOT, cases }));
  };
  await loaded();
  renderInApp(<ImportReviewView store={store} snapshot={snapshot} />);
  return { store, snapshot, loads, createCases, loaded };
}

const row = (name: string) => screen.getAllByRole('row').find((r) => within(r).queryByText(name, { selector: 'button' })) as HTMLElement;
const createButton = () => screen.getByRole('button', { name: /确认并创建|正在创建/ });
const isDisabled = (element: HTMLElement) => element.hasAttribute('disabled') || element.getAttribute('aria-disabled') === 'true';
const chooseRole = (name: string, role: string) =>
  fireEvent.change(screen.getByRole('combobox', { name: `${name}的代理角色` }), { target: { value: role } });

describe('the review page', () => {
  test('header, figures, rows and the evidence of the active candidate', async () => {
    await setup();
    expect(screen.getByText('导入中心 / 扫描结果')).toBeTruthy();
    expect(screen.getByRole('heading', { name: '确认要创建的案件' })).toBeTruthy();
    expect(screen.getByTitle('/home/me/在办案件')).toBeTruthy();
    const figures = ['识别案件', '可直接创建', '需要确认', '建议排除'].map((label) => screen.getByRole('group', { name: label }).textContent);
    expect(figures).toEqual(['识别案件3', '可直接创建1', '需要确认1', '建议排除1']);
    expect(screen.getByText('共扫描 156 份文件 · 耗时 0.6 秒')).toBeTruthy();
    expect(screen.getByText('已选择 2 项')).toBeTruthy();
    expect(within(row('法律顾问资料')).getByText('680 KB')).toBeTruthy();
    expect(within(row('法律顾问资料')).getByText('建议排除 · 39%')).toBeTruthy();
    expect(within(row('周某劳动争议')).getByText('待确认 · 72%')).toBeTruthy();

    const evidence = () => screen.getByRole('complementary', { name: '识别依据' });
    expect(within(evidence()).getByText('识别到起诉状与证据目录')).toBeTruthy();
    fireEvent.click(within(row('周某劳动争议')).getByRole('button', { name: '周某劳动争议' }));
    expect(within(evidence()).getByRole('heading', { name: '周某劳动争议' })).toBeTruthy();
    expect(within(evidence()).getByText('72%')).toBeTruthy();
    expect(within(evidence()).getByText('劳动合同.pdf')).toBeTruthy();
    expect(within(evidence()).getByText('只建立案件索引，不修改这个文件夹。')).toBeTruthy();
  });

  test('a missing role holds the create button; choosing one frees it', async () => {
    await setup();
    expect(screen.getByText('将创建 2 个案件')).toBeTruthy();
    expect(screen.getByText('1 个案件还没选代理角色')).toBeTruthy();
    expect(isDisabled(createButton())).toBe(true);
    chooseRole('周某劳动争议', '被告代理');
    expect(screen.getByText('案件名、类型与角色会创建到云端；文件留在本机，不上传。')).toBeTruthy();
    expect(createButton().textContent).toBe('确认并创建 2 个案件');
    expect(isDisabled(createButton())).toBe(false);
  });

  test('the link offer follows the edited name; a ticked link needs no role', async () => {
    await setup([caseItem('m-9', '周某劳动争议 '), caseItem('m-8', '青禾物业诉李某物业服务合同纠纷', 'local-1')]);
    const offer = () => screen.queryByRole('checkbox', { name: '关联到云端已有的「周某劳动争议 」，不新建' });
    // A case with a folder is never offered.
    expect(screen.queryAllByRole('checkbox', { name: /关联到云端已有的/ })).toHaveLength(1);
    expect((offer() as HTMLInputElement).checked).toBe(true);
    expect(isDisabled(screen.getByRole('combobox', { name: '周某劳动争议的代理角色' }))).toBe(true);
    expect(isDisabled(createButton())).toBe(false);

    fireEvent.click(offer()!);
    expect(isDisabled(screen.getByRole('combobox', { name: '周某劳动争议的代理角色' }))).toBe(false);
    expect(screen.getByText('1 个案件还没选代理角色')).toBeTruthy();
    fireEvent.click(offer()!);

    const name = within(row('周某劳动争议')).getByRole('textbox', { name: '案件名称' });
    fireEvent.change(name, { target: { value: '周某劳动争议案' } });
    expect(offer()).toBeNull();
    fireEvent.change(name, { target: { value: '  周某劳动争议' } });
    expect(offer()).not.toBeNull();
  });

  test('select-all: mixed while some are selected, then all, then none', async () => {
    await setup();
    const all = () => screen.getByRole('checkbox', { name: '全选案件' }) as HTMLInputElement;
    expect(all().indeterminate || all().getAttribute('aria-checked') === 'mixed').toBe(true);
    fireEvent.click(all());
    expect(all().checked).toBe(true);
    expect(screen.getByText('已选择 3 项')).toBeTruthy();
    fireEvent.click(all());
    expect(all().checked).toBe(false);
    expect(screen.getByText('将创建 0 个案件')).toBeTruthy();
    expect(isDisabled(createButton())).toBe(true);
  });

  test('create waits for a complete case list: disabled while it loads, and after a failed load until a retry succeeds', async () => {
    const { snapshot, loads, createCases } = await setup();
    chooseRole('周某劳动争议', '原告代理');
    act(() => {
      void snapshot.reload();
    });
    expect(await screen.findByText('正在读取云端案件列表，读完后才能创建。', {}, SLOW_RENDER)).toBeTruthy();
    expect(isDisabled(createButton())).toBe(true);
    await act(async () => loads.at(-1)!.reject('案件列表加载失败，请重试'));
    expect(screen.getByText('云端案件列表没有读到，无法核对已有案件，暂不能创建：案件列表加载失败，请重试')).toBeTruthy();
    expect(isDisabled(createButton())).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    expect(loads).toHaveLength(3);
    await act(async () => loads.at(-1)!.resolve(EMPTY_SNAPSHOT));
    expect(isDisabled(createButton())).toBe(false);
    fireEvent.click(createButton());
    expect(createCases).toHaveBeenCalledTimes(1);
  });
});

describe('a long review', () => {
  const COUNT = 2000;
  const ROW = 70;

  test('renders the rows in sight, counts all of them, keeps the focused row while scrolled away, and edits one row', async () => {
    // The test page has no layout: the scrolling area is 700 px high, every row 70 px, and the table at its top.
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return this.dataset.testid === 'scroller' ? 700 : 0;
    });
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(ROW);
    let scrolled = 0;
    vi.spyOn(HTMLElement.prototype, 'scrollTop', 'get').mockImplementation(function (this: HTMLElement) {
      return this.dataset.testid === 'scroller' ? scrolled : 0;
    });
    vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function (this: Element) {
      return new DOMRect(0, this.tagName === 'TBODY' ? -scrolled : 0, 0, 0);
    });
    const candidates = Array.from({ length: COUNT }, (_, i) => candidate(`c-${i}`, `王${i}诉赵${i}借款合同纠纷`, { selected: i % 2 === 0 }));
    const store = createImportStore({
      scanCaseRoot: async () => ({ ...SCAN, candidates }),
      createCases: vi.fn(),
      main: {} as SyncDeps['main'],
      bindCloudCase: vi.fn(),
      deleteLocalCase: vi.fn(),
      onSynced: vi.fn(),
    });
    await store.scan();
    const snapshot = createCaseSnapshotStore(async () => EMPTY_SNAPSHOT, String);
    await snapshot.reload();
    renderInApp(
      <div data-testid="scroller" style={{ overflowY: 'auto', height: 700 }}>
        <ImportReviewView store={store} snapshot={snapshot} />
      </div>,
    );
    const table = screen.getByRole('table', { name: '案件候选' });
    const names = () => within(table).queryAllByRole('textbox', { name: '案件名称' }) as HTMLInputElement[];
    expect(table.getAttribute('aria-rowcount')).toBe(String(COUNT + 1));
    expect(names().length).toBeGreaterThan(0);
    expect(names().length).toBeLessThan(40);
    expect(names()[0].value).toBe('王0诉赵0借款合同纠纷');
    expect(screen.getByText(`已选择 ${COUNT / 2} 项`)).toBeTruthy();

    const first = names()[0];
    act(() => first.focus());
    fireEvent.change(first, { target: { value: '王0诉赵0借款合同纠纷案' } });
    expect(store.state.get().scan!.candidates[0].suggestedName).toBe('王0诉赵0借款合同纠纷案');
    expect(store.state.get().scan!.candidates[1]).toBe(candidates[1]);

    const scroller = screen.getByTestId('scroller');
    // Nor does it scroll: the area and the rows report what a user's scrolling would give.
    scrolled = 1000 * ROW;
    await act(async () => {
      fireEvent.scroll(scroller);
    });
    await vi.waitFor(() => expect(names().some((field) => field.value === '王1000诉赵1000借款合同纠纷')).toBe(true));
    expect(names()[0]).toBe(first);
    expect(document.activeElement).toBe(first);
    expect(names().length).toBeLessThan(40);
    expect(within(table).getAllByRole('row').find((row) => row.contains(first))?.getAttribute('aria-rowindex')).toBe('2');

    fireEvent.click(screen.getByRole('checkbox', { name: '全选案件' }));
    expect(screen.getByText(`已选择 ${COUNT} 项`)).toBeTruthy();
    expect(store.state.get().scan!.candidates.every((c) => c.selected)).toBe(true);
  });
});
