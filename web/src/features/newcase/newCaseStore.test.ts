import { ApiError } from '@vemo/norvane-api';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { CaseCause } from '../../shared/causes/caseCauses';
import { formReducer, startForm, type FormAction } from './newCaseForm';
import { createNewCaseStore, PARSE_DELAY_MS, type NewCaseCalls } from './newCaseStore';

const cause = (name: string, code = `c-${name}`): CaseCause => ({ code, name, ancestors: [] });

const NARRATIVE = '我方代理原告张三，起诉李四民间借贷纠纷，（2025）京0105民初1234号，北京市朝阳区人民法院';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function fakeCalls(fields: Partial<Record<keyof NewCaseCalls, unknown>> = {}) {
  const defaults = {
    extractCaseMeta: vi.fn(async (_body: { sourceText: string }) => ({}) as Record<string, unknown>),
    searchCauses: vi.fn(async (_type: string, keyword: string) => [cause(`${keyword}（旧）`), cause(keyword)]),
    createMatter: vi.fn(async (body: { title: string }) => ({ matter: { id: 'm-9', title: body.title } })),
    updateMatter: vi.fn(async (_id: string, _body: unknown) => ({})),
    createDraft: vi.fn(async (_id: string, _body: unknown) => ({ id: 'd-1' })),
    createChatDraft: vi.fn(async (_id: string, _body: unknown) => ({ id: 'd-chat' })),
    uploadAndRecognize: vi.fn(async () => ({ text: '' })),
  };
  return { ...defaults, ...fields } as typeof defaults;
}

function setup(fields: Partial<Record<keyof NewCaseCalls, unknown>> = {}) {
  const calls = fakeCalls(fields);
  const store = createNewCaseStore({ calls: calls as unknown as NewCaseCalls, now: () => new Date(2026, 2, 5), newUuid: () => 'uuid-7' });
  return { calls, store, form: () => store.state.get().form };
}

describe('formReducer', () => {
  const run = (...actions: FormAction[]) => actions.reduce(formReducer, startForm());

  test.each<[string, FormAction[], Partial<ReturnType<typeof startForm>['values']>, string[]]>([
    ['fills untouched fields and flags them', [{ type: 'fill', result: { title: 'A', role: 'defendant', caseType: 'criminal', cause: cause('盗窃罪') } }], { title: 'A', role: 'defendant', caseType: 'criminal' }, ['title', 'role', 'caseType', 'cause']],
    ['keeps a typed title', [{ type: 'edit', values: { title: '我的标题' } }, { type: 'fill', result: { title: 'A', role: 'defendant' } }], { title: '我的标题', role: 'defendant' }, ['role']],
    ['a later edit clears the flag', [{ type: 'fill', result: { role: 'defendant' } }, { type: 'edit', values: { role: 'plaintiff' } }, { type: 'fill', result: { role: 'defendant' } }], { role: 'plaintiff' }, []],
    ['a new case type clears the cause', [{ type: 'fill', result: { cause: cause('民间借贷纠纷') } }, { type: 'edit', values: { caseType: 'administrative' } }], { caseType: 'administrative', cause: null }, []],
    ['the same case type keeps the cause', [{ type: 'fill', result: { cause: cause('民间借贷纠纷') } }, { type: 'edit', values: { caseType: 'civil' } }], { cause: cause('民间借贷纠纷') }, ['cause']],
    ['an older request fills nothing', [{ type: 'extracting', request: 1 }, { type: 'extracting', request: 2 }, { type: 'fill', result: { title: 'old' }, request: 1 }], { title: '' }, []],
  ])('%s', (_name, actions, values, flags) => {
    const form = run(...actions);
    expect(form.values).toMatchObject(values);
    expect([...form.autoFilled].sort()).toEqual([...flags].sort());
  });

  test('only the newest answer keeps facts and ends the pending mark', () => {
    const form = run(
      { type: 'extracting', request: 1 },
      { type: 'extracting', request: 2 },
      { type: 'extracted', request: 1, facts: { court: '旧法院' } },
    );
    expect(form).toMatchObject({ pending: true, facts: {} });
    expect(formReducer(form, { type: 'extracted', request: 2, facts: { court: '新法院' } })).toMatchObject({ pending: false, facts: { court: '新法院' } });
  });
});

describe('new-case store', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test('parses 800 ms after the last change, with the local wave first and the typed title kept', async () => {
    const answer = deferred<Record<string, unknown>>();
    const { store, calls, form } = setup({ extractCaseMeta: vi.fn(() => answer.promise) });
    store.edit({ title: '我自己的标题' });
    store.setNarrative('我方代理原告张三');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS - 1);
    store.setNarrative(NARRATIVE);
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS - 1);
    expect(calls.extractCaseMeta).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.extractCaseMeta).toHaveBeenCalledTimes(1);
    expect(calls.extractCaseMeta).toHaveBeenCalledWith({ sourceText: NARRATIVE });
    expect(form().values).toMatchObject({ title: '我自己的标题', caseType: 'civil', cause: cause('民间借贷纠纷') });
    expect([...form().autoFilled].sort()).toEqual(['caseType', 'cause']);
    expect(form().pending).toBe(true);
    answer.resolve({ suggestedRole: 'defendant', causeName: '民间借贷纠纷', court: '北京市朝阳区人民法院', caseNo: '(2025)京0105民初1234号' });
    await vi.advanceTimersByTimeAsync(0);
    expect(form()).toMatchObject({ pending: false, facts: { court: '北京市朝阳区人民法院', caseNo: '(2025)京0105民初1234号' } });
    expect(form().values.role).toBe('defendant');
    expect(form().values.title).toBe('我自己的标题');
    expect([...form().autoFilled].sort()).toEqual(['caseType', 'cause', 'role']);
  });

  test('a criminal narrative stays criminal against a cloud "administrative"', async () => {
    const { store, form } = setup({ extractCaseMeta: vi.fn(async () => ({ suggestedCaseType: 'administrative' })) });
    store.setNarrative('陈某涉嫌盗窃罪');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    expect(form().values.caseType).toBe('criminal');
  });

  test('an older extraction answer is dropped', async () => {
    const first = deferred<Record<string, unknown>>();
    const second = deferred<Record<string, unknown>>();
    const { store, form } = setup({ extractCaseMeta: vi.fn().mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise) });
    store.setNarrative('甲');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    store.setNarrative('乙');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    second.resolve({ suggestedTitle: '新的标题' });
    await vi.advanceTimersByTimeAsync(0);
    first.resolve({ suggestedTitle: '旧的标题', court: '旧法院' });
    await vi.advanceTimersByTimeAsync(0);
    expect(form().values.title).toBe('新的标题');
    expect(form().facts).toEqual({});
  });

  test('dictation goes on a new line', async () => {
    const { store, form, calls } = setup();
    store.appendDictation('第一句');
    store.appendDictation('第二句');
    expect(form().narrative).toBe('第一句\n第二句');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    expect(calls.extractCaseMeta).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['blank text', { text: '  \n ' }, '没有识别出文字，请换一份更清晰的材料'],
    ['a failure', new Error('网络断开'), '网络断开'],
  ])('a recognised file with %s leaves the narrative alone', async (_name, outcome, message) => {
    const recognise = outcome instanceof Error ? vi.fn(async () => Promise.reject(outcome)) : vi.fn(async () => outcome);
    const { store, form, calls } = setup({ uploadAndRecognize: recognise });
    store.setNarrative('原来的');
    await store.attachFile(new File(['x'], '空白.pdf'));
    expect(store.state.get()).toMatchObject({ upload: null, uploadError: message });
    expect(form().narrative).toBe('原来的');
    expect(calls.extractCaseMeta).not.toHaveBeenCalled();
  });

  test('a recognised text replaces the narrative and is parsed at once', async () => {
    const phases: string[] = [];
    const { store, form, calls } = setup({
      uploadAndRecognize: vi.fn(async (_file: Blob, _name: string, onPhase: (phase: string) => void) => {
        onPhase('upload');
        onPhase('ocr');
        phases.push(store.state.get().upload?.phase ?? '');
        return { text: '  刘某诉某某有限公司买卖合同纠纷 ' };
      }),
    });
    await store.attachFile(new File(['x'], '起诉状.pdf'));
    await vi.advanceTimersByTimeAsync(0);
    expect(phases).toEqual(['ocr']);
    expect(calls.extractCaseMeta).toHaveBeenCalledWith({ sourceText: '刘某诉某某有限公司买卖合同纠纷' });
    expect(form().values.cause?.name).toBe('买卖合同纠纷');
  });

  test('saving waits for the extraction, skips a refused field and makes the draft', async () => {
    const answer = deferred<Record<string, unknown>>();
    const refusal = new ApiError({ status: 422, code: 'VALIDATION_FAILED', message: '案号格式不正确', field: 'caseNo' });
    const { store, calls } = setup({
      extractCaseMeta: vi.fn(() => answer.promise),
      updateMatter: vi.fn().mockRejectedValueOnce(refusal).mockResolvedValue({}),
    });
    store.edit({ title: ' 张三诉李四 ' });
    store.setNarrative(NARRATIVE);
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    const saving = store.save();
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.createMatter).toHaveBeenCalledWith(expect.objectContaining({ title: '张三诉李四', causeCode: 'c-民间借贷纠纷' }));
    expect(calls.updateMatter).not.toHaveBeenCalled();
    answer.resolve({ court: '北京市朝阳区人民法院', caseNo: '京0105民初1234号' });
    const created = await saving;
    expect(calls.updateMatter.mock.calls).toEqual([
      ['m-9', { court: '北京市朝阳区人民法院', caseNo: '京0105民初1234号' }],
      ['m-9', { court: '北京市朝阳区人民法院' }],
    ]);
    expect(calls.createDraft).toHaveBeenCalledWith('m-9', { sourceText: NARRATIVE });
    expect(created).toEqual({ matterId: 'm-9', draftId: 'd-1', title: '张三诉李四', warning: '案号格式不正确，已跳过该字段' });
    expect(store.state.get().form).toEqual(startForm());
  });

  test('a draft failure wins over the field warning', async () => {
    const { store } = setup({
      extractCaseMeta: vi.fn(async () => ({ caseNo: '乱写' })),
      updateMatter: vi.fn(async () => Promise.reject(new ApiError({ status: 422, code: 'VALIDATION_FAILED', message: '案号格式不正确', field: 'caseNo' }))),
      createDraft: vi.fn(async () => Promise.reject(new Error('草稿服务不可用'))),
    });
    store.edit({ title: '甲诉乙' });
    store.setNarrative('甲诉乙');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    expect((await store.save())?.warning).toBe('草稿服务不可用');
  });

  test.each([
    ['no narrative and no chat: no draft', null, [], [], null],
    ['a chat source: a chat draft with a fresh key', { conversationId: 'c-1', selections: [{ messageId: 'x', start: 0, end: 3 }] }, [], [['m-9', { conversationId: 'c-1', selections: [{ messageId: 'x', start: 0, end: 3 }], idempotencyKey: 'uuid-7' }]], 'd-chat'],
  ])('%s', async (_name, chat, drafts, chatDrafts, draftId) => {
    const { store, calls } = setup();
    store.openFor(chat);
    store.edit({ title: '甲诉乙' });
    const created = await store.save();
    expect(calls.createDraft.mock.calls).toEqual(drafts);
    expect(calls.createChatDraft.mock.calls).toEqual(chatDrafts);
    expect(created?.draftId).toBe(draftId);
  });

  test('a refused creation keeps the form and creates nothing else', async () => {
    const { store, calls, form } = setup({ createMatter: vi.fn(async () => Promise.reject(new Error('标题重复'))) });
    store.edit({ title: '甲诉乙' });
    store.setNarrative('甲诉乙');
    expect(await store.save()).toBeNull();
    expect(store.state.get()).toMatchObject({ saving: false, error: '标题重复' });
    expect(form().values.title).toBe('甲诉乙');
    expect(calls.createDraft).not.toHaveBeenCalled();
  });

  test('an answer after dispose fills nothing', async () => {
    const answer = deferred<Record<string, unknown>>();
    const { store, form } = setup({ extractCaseMeta: vi.fn(() => answer.promise) });
    store.setNarrative('甲');
    await vi.advanceTimersByTimeAsync(PARSE_DELAY_MS);
    store.dispose();
    answer.resolve({ suggestedTitle: '迟到的标题' });
    await vi.advanceTimersByTimeAsync(0);
    expect(form().values.title).not.toBe('迟到的标题');
  });
});
