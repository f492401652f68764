import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import { renderInApp } from '../../testing/render';
import { fakeRecordingEngine, readyRecording, recordingReview } from '../../testing/recordingPageFakes';
import { RecordingReview } from './RecordingReview';
import type { CloudRecording } from './recordingTypes';

function setup(fields: Partial<CloudRecording> = {}, calls: Partial<Record<'caseCauses' | 'caseCause', ReturnType<typeof vi.fn>>> = {}) {
  const fake = fakeRecordingEngine({ phase: 'ready', recordingId: 'rec-1', recording: readyRecording(fields) });
  const main = { caseCauses: vi.fn(async () => []), caseCause: vi.fn(async () => ({})), ...calls };
  const onCreated = vi.fn();
  const view = renderInApp(<RecordingReview engine={fake.engine} session={fake.session} main={main as unknown as CloudApi['main']} tracks={{}} onCreated={onCreated} />);
  return { ...fake, main, onCreated, view };
}

const submitButton = (name = '创建案件') => screen.getByRole('button', { name }) as HTMLButtonElement;

async function choose(combobox: string, option: string) {
  fireEvent.click(screen.getByRole('combobox', { name: combobox }));
  fireEvent.click(await screen.findByRole('option', { name: option }));
}

describe('review page', () => {
  test('changing the case type from the extracted one holds submitting until the candidates are extracted again', async () => {
    const { engine } = setup();
    expect(submitButton().disabled).toBe(false);
    await choose('案件类型', '仲裁');
    expect(submitButton().disabled).toBe(true);
    expect(screen.getByText('事实候选是按「civil / plaintiff」的程序线抽的，改了案件类型或我方地位要重新抽取。')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '按新程序线重新抽取' }));
    expect(engine.reextract).toHaveBeenCalledWith('arbitration', 'plaintiff');
    await choose('案件类型', '民事');
    expect(submitButton().disabled).toBe(false);
    expect(screen.queryByRole('button', { name: '按新程序线重新抽取' })).toBeNull();
  });

  test.each([
    [2, '案件已创建，已生成 2 项期限任务'],
    [0, '案件已创建'],
  ])('creating with %i deadline tasks: the toast, the store reset and the case opened', async (tasks, toastText) => {
    const { engine, onCreated } = setup();
    engine.confirm.mockResolvedValueOnce({ matterId: 'm9', outcome: { summary: { tasks: { create: tasks } } } });
    fireEvent.change(screen.getByRole('textbox', { name: '置顶备注' }), { target: { value: '  ' } });
    await act(async () => fireEvent.click(submitButton()));
    expect(engine.confirm).toHaveBeenCalledWith(
      expect.objectContaining({
        matter: expect.objectContaining({ title: '张三诉李四民间借贷纠纷', caseType: 'civil', role: 'plaintiff', causeCode: null }),
        parties: [{ side: 'ours', name: '张三', entityType: 'natural', details: {} }],
        followUps: [{ title: '补交借条原件', dueAt: null }],
        briefText: null,
      }),
    );
    expect(await screen.findByText(toastText)).toBeTruthy();
    expect(engine.reset).toHaveBeenCalled();
    expect(onCreated).toHaveBeenCalledWith('m9');
  });

  test('a candidate the server rejects is marked; the case is not opened', async () => {
    const { engine, session, onCreated } = setup();
    engine.confirm.mockImplementationOnce(async () => {
      session.set((s) => ({ ...s, error: '原文依据无法匹配' }));
      throw new ApiError({ status: 422, code: 'EVIDENCE_INVALID', message: '原文依据无法匹配', field: 'candidates.1' });
    });
    await act(async () => fireEvent.click(submitButton()));
    const cards = document.querySelectorAll('.candidate-card');
    expect(cards[0]?.getAttribute('data-invalid')).toBeNull();
    expect(cards[1]?.getAttribute('data-invalid')).toBe('true');
    expect(screen.getByText('原文依据无法匹配')).toBeTruthy();
    expect(onCreated).not.toHaveBeenCalled();
  });

  test('a supplement shows no case header and writes into its case without a matter', async () => {
    const { engine } = setup({ matterId: 'm1' });
    expect(screen.getByText('核对补录内容')).toBeTruthy();
    expect(screen.queryByRole('region', { name: '案件表头' })).toBeNull();
    await act(async () => fireEvent.click(submitButton('写入案件')));
    expect(engine.confirm.mock.calls[0]?.[0]).not.toHaveProperty('matter');
  });

  test('a new review version starts the form afresh; an edit survives other changes of the store', () => {
    const { session } = setup();
    const note = () => screen.getByRole('textbox', { name: '置顶备注' }) as HTMLTextAreaElement;
    expect(note().value).toBe('【来意】追讨借款\n【案情】借款二十万未还');
    fireEvent.change(note(), { target: { value: '改过的备注' } });
    act(() => session.set((s) => ({ ...s, busy: true })));
    expect(note().value).toBe('改过的备注');
    act(() => session.set((s) => ({ ...s, busy: false, recording: readyRecording({ review: recordingReview({ version: 2 }) }) })));
    expect(note().value).toBe('【来意】追讨借款\n【案情】借款二十万未还');
  });

  test('parties: added, removed, and only text-like other details shown', () => {
    setup({
      review: recordingReview({
        brief: {
          ...recordingReview().brief!,
          parties: [{ side: 'opposing', name: '李四', entityType: 'natural', details: { phone: '13900000000', occupation: '个体户', ref: 'AB-12x', meta: '{"a":1}' } }],
        },
      }),
    });
    const parties = screen.getByRole('region', { name: '当事人' });
    expect(within(parties).getByDisplayValue('13900000000')).toBeTruthy();
    expect(within(parties).getByText('其他信息')).toBeTruthy();
    expect(within(parties).getByText('个体户')).toBeTruthy();
    expect(within(parties).queryByText('AB-12x')).toBeNull();
    expect(within(parties).queryByText('{"a":1}')).toBeNull();
    fireEvent.click(within(parties).getByRole('button', { name: '添加' }));
    expect(within(parties).getAllByRole('textbox', { name: '姓名 / 单位名' })).toHaveLength(2);
    fireEvent.click(within(parties).getAllByRole('button', { name: '删除当事人' })[0]!);
    fireEvent.click(within(parties).getByRole('button', { name: '删除当事人' }));
    expect(within(parties).getByText('没有识别出当事人')).toBeTruthy();
  });
});

describe('cause of the interview', () => {
  const cause = { code: 'C0301', name: '民间借贷纠纷', ancestors: [] };
  const named = (causeCode: string | null, causeName: string | null) =>
    recordingReview({ brief: { ...recordingReview().brief!, matter: { ...recordingReview().brief!.matter, causeCode, causeName } } });

  test('looked up by its code', async () => {
    const { main } = setup({ review: named('C0301', '民间借贷纠纷') }, { caseCause: vi.fn(async () => cause) });
    expect(await screen.findByText('已选：民间借贷纠纷')).toBeTruthy();
    expect(main.caseCause).toHaveBeenCalledWith('civil', 'C0301');
  });

  test.each([
    ['one match is chosen', [cause], '已选：民间借贷纠纷'],
    ['two matches are left to the lawyer', [cause, { code: 'C0302', name: '民间借贷纠纷（网络）', ancestors: [] }], '谈话里提到「借贷纠纷」，请在目录里选'],
  ])('by name: %s', async (_name, matches, hint) => {
    const { main } = setup({ review: named(null, '借贷纠纷') }, { caseCauses: vi.fn(async () => matches) });
    await waitFor(() => expect(main.caseCauses).toHaveBeenCalledWith('civil', { keyword: '借贷纠纷' }));
    expect(await screen.findByText(hint)).toBeTruthy();
  });
});

describe('transcript player', () => {
  test('plays a sentence from a blob: URL of the fetched audio, seeks again in place, revokes on leaving', async () => {
    const fetched = vi.fn(async (_input: RequestInfo | URL) => new Response(new Blob(['audio'], { type: 'audio/mp4' })));
    vi.stubGlobal('fetch', fetched);
    const created = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:vemo/1');
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const play = vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue(undefined);
    vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => {});
    const { engine, view } = setup();
    const audio = screen.getByLabelText('录音回放') as HTMLAudioElement;
    expect(audio.getAttribute('preload')).toBe('none');

    await act(async () => fireEvent.click(screen.getByRole('button', { name: /去年三月借的/ })));
    expect(engine.audioUrl).toHaveBeenCalledWith(1);
    expect(String(fetched.mock.calls[0]?.[0])).toBe('https://store.test/seg-1.mp4?sig=1');
    expect(created).toHaveBeenCalledTimes(1);
    expect(audio.getAttribute('src')).toBe('blob:vemo/1');
    act(() => void audio.dispatchEvent(new Event('loadedmetadata')));
    expect(audio.currentTime).toBeCloseTo(4.2);
    expect(play).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: /去年三月借的/ }).getAttribute('aria-pressed')).toBe('true');

    // The matter's evidence names the first sentence; the audio is already loaded.
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '第 1 段 · 第 1 句' })));
    expect(fetched).toHaveBeenCalledTimes(1);
    expect(audio.currentTime).toBe(0);
    expect(play).toHaveBeenCalledTimes(2);

    view.unmount();
    expect(revoked).toHaveBeenCalledWith('blob:vemo/1');
  });

  test('an address that cannot be had is an error toast', async () => {
    const { engine } = setup();
    engine.audioUrl.mockRejectedValueOnce(new Error('boom'));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: /我借给李四二十万/ })));
    expect(await screen.findByText('取不到回放地址')).toBeTruthy();
  });
});
