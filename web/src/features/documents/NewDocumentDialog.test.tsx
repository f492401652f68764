import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { NewDocumentDialog, type NewDocumentCalls } from './NewDocumentDialog';

const hidden = { hidden: true } as const;

function calls(overrides: Partial<NewDocumentCalls> = {}): NewDocumentCalls {
  return {
    listTemplates: vi.fn(async () => ({
      records: [
        { templateId: 't-crim', form: 'defense', formLabel: '辩护词', stance: 'respondent', domain: 'criminal', title: { main: '刑事辩护词' } },
        { templateId: 't-firm', form: 'complaint', formLabel: '起诉状', stance: 'claimant', domain: 'civil', source: 'tenant', name: '本所版', causeScope: 'specific', title: { main: '借款起诉状', sub: '本所' } },
      ],
      total: 2,
    })),
    forms: vi.fn(async () => [
      { form: 'complaint', label: '起诉状', stances: ['claimant'] },
      { form: 'defense', label: '答辩状', stances: ['respondent'] },
    ]),
    resolve: vi.fn(async () => ({ templateId: 'tpl-resolved' })),
    ...overrides,
  };
}

describe('the new-document dialog', () => {
  test('a defendant case presets 我方答辩; picking a form resolves its template and hands over the pick', async () => {
    const given = calls();
    const onPick = vi.fn(async () => undefined);
    renderInApp(<NewDocumentDialog open caseType="civil" caseRole="defendant" causeCode="C-1" calls={given} onClose={vi.fn()} onPick={onPick} />);
    expect(await screen.findByText('答辩状')).toBeTruthy();
    expect(screen.queryByText('起诉状')).toBeNull();
    fireEvent.click(screen.getByText('答辩状'));
    await waitFor(() => expect(onPick).toHaveBeenCalled());
    expect(given.resolve).toHaveBeenCalledWith({ form: 'defense', stance: 'respondent', causeCode: 'C-1', caseType: 'civil' });
    expect(onPick).toHaveBeenCalledWith({ form: 'defense', stance: 'respondent', templateId: 'tpl-resolved', title: { main: '答辩状' } });
  });

  test('a failed resolve hands over no template', async () => {
    const onPick = vi.fn(async () => undefined);
    renderInApp(
      <NewDocumentDialog open caseType={null} caseRole="plaintiff" causeCode={null} calls={calls({ resolve: vi.fn(async () => Promise.reject(new Error('404'))) })} onClose={vi.fn()} onPick={onPick} />,
    );
    fireEvent.click(await screen.findByText('起诉状'));
    await waitFor(() => expect(onPick).toHaveBeenCalledWith({ form: 'complaint', stance: 'claimant', title: { main: '起诉状' } }));
  });

  test('the firm tab shows firm templates with their meta line; a criminal case relates only criminal ones', async () => {
    renderInApp(<NewDocumentDialog open caseType="criminal" caseRole="plaintiff" causeCode={null} calls={calls()} onClose={vi.fn()} onPick={vi.fn()} />);
    fireEvent.click(await screen.findByRole('tab', { name: '本所模板', ...hidden }));
    expect(await screen.findByText('民事 · 我方起诉 / 申请 · 按案由 · 本所模板「本所版」')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: '本案相关', ...hidden }));
    // The preset stance is claimant; the criminal template answers, so nothing matches until the filter is cleared.
    expect(await screen.findByText('没有匹配的模板')).toBeTruthy();
  });

  test('load failures stay inside the dialog', async () => {
    renderInApp(
      <NewDocumentDialog
        open
        caseType={null}
        caseRole={null}
        causeCode={null}
        calls={calls({ forms: vi.fn(async () => Promise.reject(new Error('x'))), listTemplates: vi.fn(async () => Promise.reject(new Error('y'))) })}
        onClose={vi.fn()}
        onPick={vi.fn()}
      />,
    );
    expect(await screen.findByText('文书类型加载失败')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: '全部领域', ...hidden }));
    expect(await screen.findByText('模板库加载失败')).toBeTruthy();
  });
});
