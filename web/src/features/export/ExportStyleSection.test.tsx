import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { EXPORT_STYLE_KEY } from '@vemo/doc-export/style';
import { renderInApp } from '../../testing/render';
import { ExportStyleSection, LOGO_TOO_LARGE, LOGO_WRONG_TYPE } from './ExportStyleSection';

const stored = () => JSON.parse(localStorage.getItem(EXPORT_STYLE_KEY) ?? 'null');
const input = (name: string) => screen.getByRole('textbox', { name }) as HTMLInputElement;
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const pngUrl = 'data:image/png;base64,iVBORw0KGgo=';

function pick(file: File) {
  fireEvent.change(screen.getByLabelText('选择标志图'), { target: { files: [file] } });
}

beforeEach(() => localStorage.clear());
afterEach(() => localStorage.clear());

describe('ExportStyleSection', () => {
  test('starts from the stored style and stores nothing until 保存; saving normalises the number texts', async () => {
    localStorage.setItem(EXPORT_STYLE_KEY, JSON.stringify({ template: 'standard', bodyFont: '楷体', letterhead: { firmName: '某所' } }));
    renderInApp(<ExportStyleSection />);
    expect(input('正文字体').value).toBe('楷体');
    expect(field('律所名称').value).toBe('某所');
    const before = localStorage.getItem(EXPORT_STYLE_KEY);

    fireEvent.change(field('字号（pt）'), { target: { value: '30' } });
    fireEvent.change(field('行距（倍）'), { target: { value: '1.' } });
    expect(field('行距（倍）').value).toBe('1.');
    fireEvent.change(field('页边距（mm）'), { target: { value: '25' } });
    fireEvent.change(field('律所名称'), { target: { value: '  广东某某律师事务所  ' } });
    expect(localStorage.getItem(EXPORT_STYLE_KEY)).toBe(before);

    fireEvent.click(button('保存'));
    await screen.findByText('已保存，下次导出即生效');
    expect(stored()).toMatchObject({ bodySize: 10.5, lineHeight: 1, marginMm: 25, bodyFont: '楷体', letterhead: { firmName: '广东某某律师事务所' } });
    expect(field('字号（pt）').value).toBe('10.5');
    expect(field('律所名称').value).toBe('广东某某律师事务所');
  });

  test.each([
    ['standard', true, false],
    ['pleading', false, true],
  ])('%s: follow switch absent %s, body rows disabled %s', (template, noSwitch, disabled) => {
    localStorage.setItem(EXPORT_STYLE_KEY, JSON.stringify({ template }));
    renderInApp(<ExportStyleSection />);
    expect(screen.queryByRole('switch', { name: '字号与页边距跟随模板' }) === null).toBe(noSwitch);
    expect(input('正文字体').disabled).toBe(disabled);
    expect(field('页边距（mm）').disabled).toBe(disabled);
    if (!noSwitch) {
      expect(screen.getByText('当前跟随模板，这三项暂不生效')).toBeTruthy();
      expect(screen.getByText('仿宋 16pt · 1.75 倍行距 · 边距 37/28mm；关掉后用下面的正文设置')).toBeTruthy();
      fireEvent.click(screen.getByRole('switch', { name: '字号与页边距跟随模板' }));
      expect(input('正文字体').disabled).toBe(false);
      expect(field('字号（pt）').disabled).toBe(false);
    }
  });

  test('the template choice shows its description', () => {
    renderInApp(<ExportStyleSection />);
    fireEvent.change(screen.getByRole('combobox', { name: '版式模板' }), { target: { value: 'opinion' } });
    expect(screen.getByText('独立封面，正文页眉为律所与标题，页脚页码')).toBeTruthy();
  });

  test.each([
    ['a GIF', new File(['GIF89a'], 'logo.gif', { type: 'image/gif' }), LOGO_WRONG_TYPE],
    ['a PNG over 300KB', new File([new Uint8Array(300_001)], 'logo.png', { type: 'image/png' }), LOGO_TOO_LARGE],
  ])('refuses %s and keeps the logo unchanged', async (_name, file, message) => {
    localStorage.setItem(EXPORT_STYLE_KEY, JSON.stringify({ letterhead: { logo: pngUrl } }));
    renderInApp(<ExportStyleSection />);
    pick(file);
    await screen.findByText(message);
    expect((screen.getByAltText('律所标志图预览') as HTMLImageElement).src).toBe(pngUrl);
  });

  test('a picked PNG shows as preview with 更换 and 移除, and is stored on 保存; 恢复默认 stores the defaults', async () => {
    renderInApp(<ExportStyleSection />);
    expect(screen.getByText('未设置')).toBeTruthy();
    pick(new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], 'logo.png', { type: 'image/png' }));
    const preview = (await screen.findByAltText('律所标志图预览')) as HTMLImageElement;
    expect(preview.src).toBe('data:image/png;base64,iVBORw==');
    expect(button('更换')).toBeTruthy();
    fireEvent.click(button('保存'));
    await waitFor(() => expect(stored()?.letterhead.logo).toBe('data:image/png;base64,iVBORw=='));
    fireEvent.click(button('移除'));
    expect(screen.getByText('未设置')).toBeTruthy();
    fireEvent.click(button('恢复默认'));
    await screen.findByText('已恢复默认');
    expect(stored()).toMatchObject({ template: 'standard', bodySize: 10.5, letterhead: { logo: '' } });
  });
});
