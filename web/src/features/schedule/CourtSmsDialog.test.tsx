import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';
import { renderInApp } from '../../testing/render';
import type { ProcedureTrack, TrackMap } from '../../shared/tracks';
import { CourtSmsDialog, type CourtSmsDialogProps, type SmsCase } from './CourtSmsDialog';

const TRACK: ProcedureTrack = {
  caseType: 'civil',
  role: 'plaintiff',
  name: '民事原告',
  version: '1',
  initialStage: 'filing',
  stages: [],
  events: [
    { code: 'summons_served', name: '开庭传票送达' },
    { code: 'first_judgment_served', name: '一审判决书送达' },
  ],
};

const civil: SmsCase = { id: 'm-1', matterId: 'm-1', name: '周某买卖合同纠纷', caseType: 'civil', role: 'plaintiff', roleLabel: '原告代理', status: 'active' };
const admin: SmsCase = { ...civil, id: 'm-2', matterId: 'm-2', name: '某行政诉讼', caseType: 'administrative' };
const closed: SmsCase = { ...civil, id: 'm-3', matterId: 'm-3', name: '已结案件', status: 'closed' };
const TRACKS: TrackMap = { 'civil:plaintiff': TRACK, 'administrative:plaintiff': null };
const SMS = '【北京市朝阳区人民法院】（2026）京0105民初889号开庭传票已于2026年4月1日送达。';

function renderDialog(overrides: Partial<CourtSmsDialogProps> = {}) {
  const props: CourtSmsDialogProps = {
    open: true,
    cases: [civil, admin, closed],
    tracks: TRACKS,
    current: { 'm-1': { caseNo: '（2026）京0105民初889号', court: null } },
    extract: vi.fn(async () => ({
      candidates: [{ eventCode: 'summons_served', occurredAt: '2026-04-01', payload: {}, evidence: [{ quote: SMS }] }],
      reviewCandidates: [
        { eventCode: 'first_judgment_served', occurredAt: null, payload: {}, evidence: [], issues: ['原文没有写明日期，请补上发生日期'] },
        { eventCode: null, occurredAt: '2026-04-02', payload: {}, evidence: [], issues: ['这句话同时像是几种事件'] },
      ],
    })),
    recordEvent: vi.fn(async () => ({})),
    updateMatter: vi.fn(async () => ({})),
    newUuid: () => 'req-1',
    openLink: vi.fn(async () => undefined),
    onCaseChanged: vi.fn(),
    onRecorded: vi.fn(),
    onClose: vi.fn(),
    ...overrides,
  };
  renderInApp(<CourtSmsDialog {...props} />);
  return props;
}

const dialog = () => screen.getByRole('dialog', { name: '法院短信 · 解析确认' });
const button = (name: string | RegExp) => within(dialog()).getByRole('button', { name });

function pasteAndNext(text: string) {
  fireEvent.change(within(dialog()).getByPlaceholderText('粘贴法院 / 仲裁机构的送达短信原文'), { target: { value: text } });
  fireEvent.click(button('下一步 · 选择案件'));
}

function choose(label: string) {
  fireEvent.click(within(dialog()).getByRole('combobox', { name: '短信属于哪个案件？' }));
  fireEvent.click(screen.getByRole('option', { name: label }));
}

describe('picking the case', () => {
  test('only active cases are offered; one without a modelled track is marked and cannot be parsed', () => {
    const props = renderDialog();
    expect((button('下一步 · 选择案件') as HTMLButtonElement).disabled).toBe(true);
    pasteAndNext(SMS);
    fireEvent.click(within(dialog()).getByRole('combobox', { name: '短信属于哪个案件？' }));
    expect(screen.getAllByRole('option').map((option) => option.textContent)).toEqual([
      '周某买卖合同纠纷 · 原告代理',
      '某行政诉讼 · 原告代理 · 程序线尚未建模，暂不能记录事件',
    ]);
    fireEvent.click(screen.getByRole('option', { name: /某行政诉讼/ }));
    expect((button('解析短信') as HTMLButtonElement).disabled).toBe(true);
    expect(props.extract).not.toHaveBeenCalled();
  });

  test('a case whose track failed to load says so instead of parsing', () => {
    const props = renderDialog({ tracks: {} });
    pasteAndNext(SMS);
    choose('周某买卖合同纠纷 · 原告代理');
    fireEvent.click(button('解析短信'));
    expect(within(dialog()).getByText('办案轨道加载失败，请刷新后重试')).toBeTruthy();
    expect(props.extract).not.toHaveBeenCalled();
  });
});

describe('reviewing the candidates', () => {
  async function review() {
    const props = renderDialog();
    pasteAndNext(SMS);
    choose('周某买卖合同纠纷 · 原告代理');
    fireEvent.click(button('解析短信'));
    await screen.findByText('周某买卖合同纠纷 · 勾选要记录的事件；缺日期的先补日期');
    return props;
  }

  test('sure candidates start checked; the facts offer only the court the case lacks', async () => {
    const props = await review();
    const cards = dialog().querySelectorAll('.candidate-card');
    expect([...cards].map((card) => card.getAttribute('data-checked'))).toEqual(['true', null, null]);
    expect(button('记录 1 条事件')).toBeTruthy();
    const facts = within(dialog()).getByRole('group', { name: '短信里的案件信息' });
    expect(facts.textContent).toContain('北京市朝阳区人民法院');
    expect(facts.textContent).not.toContain('案号');
    fireEvent.click(within(facts).getByRole('button', { name: '回填到案件' }));
    await waitFor(() => expect(props.onCaseChanged).toHaveBeenCalled());
    expect(props.updateMatter).toHaveBeenCalledWith('m-1', { court: '北京市朝阳区人民法院' });
  });

  test('a candidate without an event type cannot be checked; an undated one checked is refused at recording', async () => {
    const props = await review();
    fireEvent.click(within(dialog()).getByRole('checkbox', { name: '勾选 未识别事件类型' }));
    expect(await screen.findByText('未识别出事件类型，无法记录')).toBeTruthy();
    fireEvent.click(within(dialog()).getByRole('checkbox', { name: '勾选 一审判决书送达' }));
    fireEvent.click(button('记录 2 条事件'));
    expect(within(dialog()).getByText('勾选的候选里还有未补日期的，请先补日期')).toBeTruthy();
    expect(props.recordEvent).not.toHaveBeenCalled();
  });
});
