import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderInApp } from '../../../testing/render';
import { SectionBody } from './SectionBody';
import type { DocumentSection, SectionPatch, ShownContent, ValidationIssue } from './sectionModel';
import { SectionView, type SectionViewProps } from './SectionView';
import { createTemplateLabelLoader, useTemplateLabels } from './templateLabelLoader';
import { buildLabelMap, sectionLabels, type LabelMap } from './templateLabels';

const section = (content: unknown, more: Partial<DocumentSection> = {}): DocumentSection =>
  ({ key: 'facts', title: '事实与理由', locked: false, generatedBy: 'assembler', content, ...more }) as DocumentSection;

function show(props: Partial<SectionViewProps> & { section: DocumentSection }) {
  const onSave = vi.fn<SectionViewProps['onSave']>(async () => true);
  const onRevise = vi.fn();
  renderInApp(<SectionView labels={null} liveText={null} editable onRevise={onRevise} onSave={onSave} {...props} />);
  return { onSave, onRevise, card: screen.getByRole('region', { name: props.section.title }) };
}

const marks = (card: HTMLElement) => [...card.querySelectorAll('mark')].map((mark) => mark.textContent);

describe('section content', () => {
  test('list items: a marker run alone shows "—", placeholders are marked with the text between kept', () => {
    const { card } = show({ section: section({ kind: 'list', items: ['[L1][L2#S3]', '原告【待补：姓名】，住【待补:住所】。[L4]'] }) });
    const items = within(card).getAllByRole('listitem').map((item) => item.textContent);
    expect(items).toEqual(['—', '原告【待补：姓名】，住【待补:住所】。']);
    expect(marks(card)).toEqual(['【待补：姓名】', '【待补:住所】']);
  });

  test('prose shows as written, markers and all, without marks', () => {
    const { card } = show({ section: section({ kind: 'prose', text: '依据[L1]【待补：日期】' }) });
    expect(within(card).getByText('依据[L1]【待补：日期】')).toBeTruthy();
    expect(marks(card)).toEqual([]);
  });

  test.each([
    ['empty prose', { kind: 'prose', text: '' }],
    ['a table whose rows are all empty', { kind: 'table', columns: ['名称', '来源'], rows: [['', ''], []] }],
    ['form fields all null', { kind: 'form-fields', fields: [{ key: 'court', value: null }], groups: [{ key: 'plaintiff', entries: [{ variant: 'default', fields: [{ key: 'name', value: null }] }] }] }],
  ])('%s shows "本节还没有内容"', (_name, content) => {
    const { card } = show({ section: section(content) });
    expect(within(card).getByText('本节还没有内容')).toBeTruthy();
  });

  test('a one-column table is a numbered list of its non-empty rows; more columns make a table with a header', () => {
    const { card } = show({ section: section({ kind: 'table', columns: ['证据'], rows: [['合同[L1]'], [''], ['发票']] }) });
    const list = within(card).getByRole('list');
    expect(list.tagName).toBe('OL');
    expect(within(list).getAllByRole('listitem').map((item) => item.textContent)).toEqual(['合同', '发票']);

    const wide = show({ section: section({ kind: 'table', columns: ['名称', '来源'], rows: [['合同', ''], ['', '']] }, { key: 'evidence', title: '证据清单' }) });
    const rows = within(wide.card).getAllByRole('row').map((row) => [...row.children].map((cell) => cell.textContent));
    expect(rows).toEqual([
      ['名称', '来源'],
      ['合同', '—'],
    ]);
  });

  test('form fields: labels, groups with their shown entries numbered and their variants, null fields and empty entries left out', () => {
    const labels = buildLabelMap({
      sections: [{ key: 'facts', groups: [{ key: 'plaintiff', title: '原告', variants: [{ key: 'legal-person', label: '公司' }] }] }],
    });
    const { card } = show({
      labels,
      section: section({
        kind: 'form-fields',
        fields: [
          { key: 'court', value: '海淀法院' },
          { key: 'amount', value: null },
        ],
        groups: [
          {
            key: 'plaintiff',
            entries: [
              { variant: 'natural-person', fields: [{ key: 'phone', value: null }] },
              { variant: 'natural-person', fields: [{ key: 'name', value: '张三' }, { key: 'phone', value: null }] },
              { variant: 'legal-person', fields: [{ key: 'name', value: '甲公司' }] },
            ],
          },
          { key: 'defendant', entries: [{ variant: 'default', fields: [{ key: 'name', value: null }] }] },
        ],
      }),
    });
    expect(card.textContent).toContain('受理法院海淀法院');
    expect(card.textContent).not.toContain('金额');
    expect(card.textContent).toContain('1. 自然人姓名 / 名称张三');
    expect(card.textContent).toContain('2. 公司姓名 / 名称甲公司');
    expect(card.textContent).not.toContain('联系电话');
    expect(card.textContent).not.toContain('被告');
  });

  test('live text replaces the content while the section streams, "…" while it is still empty', () => {
    const { card } = show({ section: section({ kind: 'prose', text: '旧文' }), liveText: '' });
    expect(within(card).getByText('…')).toBeTruthy();
    expect(within(card).queryByText('旧文')).toBeNull();
  });
});

describe('section heading and actions', () => {
  test('chips: locked, failed validation, cited sources', () => {
    const { card } = show({
      section: section({ kind: 'prose', text: 'x' }, { locked: true, validation: 'failed', sourceIds: ['a', 'b'] }),
    });
    for (const chip of ['已锁定', '未通过', '引用 2 处']) expect(within(card).getByText(chip)).toBeTruthy();
  });

  test.each<[string, Partial<DocumentSection>, boolean, string[]]>([
    ['editable and unlocked', {}, true, ['改写', '编辑', '锁定本节（重新起草时保留）']],
    ['locked', { locked: true }, true, ['解锁本节']],
    ['not editable (a run is live or the document is issued)', {}, false, []],
  ])('%s offers %j', (_name, more, editable, buttons) => {
    const { card } = show({ section: section({ kind: 'prose', text: 'x' }, more), editable });
    expect(within(card).queryAllByRole('button').map((button) => button.textContent)).toEqual(buttons);
  });

  test('the lock toggle saves the opposite with its summary; 改写 hands the section to the page', async () => {
    const target = section({ kind: 'prose', text: 'x' });
    const { card, onSave, onRevise } = show({ section: target });
    fireEvent.click(within(card).getByRole('button', { name: '锁定本节（重新起草时保留）' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledWith([{ key: 'facts', locked: true }], '锁定「事实与理由」'));
    fireEvent.click(within(card).getByRole('button', { name: '改写' }));
    expect(onRevise).toHaveBeenCalledWith(target);
  });
});

describe('issues under a section', () => {
  const other = (n: number): ValidationIssue => ({ code: `C${n}`, message: `问题${n}`, severity: n === 1 ? 'error' : 'warning' });

  test('three placeholder issues for one fact merge into one name; five others show three until opened', () => {
    const placeholder = { code: 'PLACEHOLDER_PRESENT', message: '缺少【待补：被告住所地】', severity: 'warning' };
    const { card } = show({
      section: section({ kind: 'prose', text: 'x' }, { validationIssues: [placeholder, placeholder, other(1), placeholder, other(2), other(3), other(4), other(5)] }),
    });
    expect(within(card).getByText('待补 1 项：被告住所地')).toBeTruthy();
    expect(within(card).queryByText('问题4')).toBeNull();
    expect(within(card).getByText('问题1').previousElementSibling?.textContent).toBe('错误');
    expect(within(card).getByText('问题2').previousElementSibling?.textContent).toBe('提示');
    fireEvent.click(within(card).getByRole('button', { name: '还有 2 项' }));
    expect(within(card).getByText('问题5')).toBeTruthy();
    fireEvent.click(within(card).getByRole('button', { name: '收起' }));
    expect(within(card).queryByText('问题5')).toBeNull();
  });
});

describe('editors', () => {
  async function saved(onSave: ReturnType<typeof vi.fn>): Promise<SectionPatch[]> {
    await waitFor(() => expect(onSave).toHaveBeenCalled());
    return onSave.mock.calls[0][0] as SectionPatch[];
  }

  test.each<[string, unknown, string, string, unknown]>([
    ['a list starts one item a line and saves trimmed lines, empty ones dropped', { kind: 'list', items: ['一', '二'] }, '一\n二', ' 一 \n\n  \n三', { kind: 'list', items: ['一', '三'] }],
    ['prose starts from its text and saves it as typed', { kind: 'prose', text: '旧\n\n文' }, '旧\n\n文', ' 新\n\n段 ', { kind: 'prose', text: ' 新\n\n段 ' }],
  ])('%s', async (_name, content, initial, typed, expected) => {
    const { card, onSave } = show({ section: section(content) });
    fireEvent.click(within(card).getByRole('button', { name: '编辑' }));
    const area = within(card).getByRole('textbox', { name: '事实与理由' }) as HTMLTextAreaElement;
    expect(area.value).toBe(initial);
    fireEvent.change(area, { target: { value: typed } });
    fireEvent.keyDown(area, { key: 'Enter', ctrlKey: true });
    expect(await saved(onSave)).toEqual([{ key: 'facts', content: expected }]);
    expect(onSave.mock.calls[0][1]).toBe('手动编辑「事实与理由」');
    await waitFor(() => expect(within(card).queryByRole('textbox')).toBeNull());
  });

  test('a failed save keeps the editor and its text; "保存中…" while it runs', async () => {
    let settle: (saved: boolean) => void = () => {};
    const onSave = vi.fn(() => new Promise<boolean>((resolve) => (settle = resolve)));
    const { card } = show({ section: section({ kind: 'prose', text: '旧' }), onSave });
    fireEvent.click(within(card).getByRole('button', { name: '编辑' }));
    fireEvent.change(within(card).getByRole('textbox'), { target: { value: '改过' } });
    fireEvent.click(within(card).getByRole('button', { name: '保存为新版本' }));
    expect((await within(card).findByRole('button', { name: '保存中…' })).hasAttribute('disabled')).toBe(true);
    settle(false);
    expect(await within(card).findByRole('button', { name: '保存为新版本' })).toBeTruthy();
    expect((within(card).getByRole('textbox') as HTMLTextAreaElement).value).toBe('改过');
  });

  test('the table editor pads rows to the columns, removes and adds rows, and drops blank rows on saving', async () => {
    const { card, onSave } = show({ section: section({ kind: 'table', columns: ['名称', '来源'], rows: [['合同'], ['发票', '原告', '多余']] }) });
    fireEvent.click(within(card).getByRole('button', { name: '编辑' }));
    expect((within(card).getByRole('textbox', { name: '第 1 行来源' }) as HTMLTextAreaElement).value).toBe('');
    expect(within(card).queryByRole('textbox', { name: '第 2 行' })).toBeNull();
    fireEvent.click(within(card).getByRole('button', { name: '删除第 1 行' }));
    fireEvent.click(within(card).getByRole('button', { name: '添加一行' }));
    fireEvent.change(within(card).getByRole('textbox', { name: '第 2 行名称' }), { target: { value: '   ' } });
    fireEvent.click(within(card).getByRole('button', { name: '添加一行' }));
    fireEvent.change(within(card).getByRole('textbox', { name: '第 3 行来源' }), { target: { value: ' 被告 ' } });
    fireEvent.click(within(card).getByRole('button', { name: '保存为新版本' }));
    expect(await saved(onSave)).toEqual([
      { key: 'facts', content: { kind: 'table', columns: ['名称', '来源'], rows: [['发票', '原告'], ['', ' 被告 ']] } },
    ]);
  });

  test('form fields: a foreign enum value stays a choice, a free-text date is edited as text, edits are trimmed and blanks saved as null', async () => {
    const labels: LabelMap = buildLabelMap({
      sections: [
        {
          key: 'facts',
          fields: [
            { key: 'gender', label: '性别', type: 'enum', options: ['男', '女'] },
            { key: 'birthDate', label: '出生日期', type: 'date', hint: '按身份证填写' },
            { key: 'filedOn', label: '起诉日期', type: 'date' },
            { key: 'court', label: '受理法院' },
          ],
        },
      ],
    });
    const { card, onSave } = show({
      labels,
      section: section({
        kind: 'form-fields',
        fields: [
          { key: 'gender', value: '未知' },
          { key: 'birthDate', value: '一九九〇年' },
          { key: 'filedOn', value: '2026-03-01' },
          { key: 'court', value: '海淀法院' },
          { key: 'hasAgent', value: true },
        ],
        groups: [],
      }),
    });
    fireEvent.click(within(card).getByRole('button', { name: '编辑' }));
    expect(within(card).getByText('留空的字段视为未填，不会出现在文书里')).toBeTruthy();
    fireEvent.click(within(card).getByRole('combobox', { name: '性别' }));
    const choices = (await screen.findAllByRole('option')).map((option) => option.textContent);
    expect(choices).toEqual(['男', '女', '未知']);
    fireEvent.click(screen.getByRole('option', { name: '女' }));

    const birth = within(card).getByRole('textbox', { name: '出生日期' }) as HTMLInputElement;
    expect(birth.value).toBe('一九九〇年');
    expect(within(card).getByText('按身份证填写')).toBeTruthy();
    fireEvent.change(birth, { target: { value: '  1990年5月 ' } });
    expect(await within(card).findByRole('combobox', { name: '起诉日期' }, { timeout: 10_000 })).toBeTruthy();
    fireEvent.change(within(card).getByRole('textbox', { name: '受理法院' }), { target: { value: '   ' } });
    fireEvent.click(within(card).getByRole('button', { name: '保存为新版本' }));
    expect(await saved(onSave)).toEqual([
      {
        key: 'facts',
        content: {
          kind: 'form-fields',
          fields: [
            { key: 'gender', value: '女' },
            { key: 'birthDate', value: '1990年5月' },
            { key: 'filedOn', value: '2026-03-01' },
            { key: 'court', value: null },
            { key: 'hasAgent', value: true },
          ],
          groups: [],
        },
      },
    ]);
  });
});

describe('labels of a document whose template fails to load', () => {
  function Labelled({ loader, templateId = 'complaint' }: { loader: ReturnType<typeof createTemplateLabelLoader>; templateId?: string | null }) {
    const labels = useTemplateLabels(loader, templateId, 4);
    return (
      <>
        <span>{labels === null ? '加载中' : '已加载'}</span>
        <SectionView
          section={section({ kind: 'form-fields', fields: [{ key: 'court', value: '海淀法院' }, { key: 'causeDetail', value: '买卖' }], groups: [] })}
          labels={labels}
          liveText={null}
          editable={false}
          onRevise={() => {}}
          onSave={async () => true}
        />
      </>
    );
  }

  test('generic labels, and "其他" for keys without one', async () => {
    const loader = createTemplateLabelLoader(() => Promise.reject(new Error('404')));
    renderInApp(<Labelled loader={loader} />);
    expect(await screen.findByText('已加载')).toBeTruthy();
    const card = screen.getByRole('region', { name: '事实与理由' });
    expect(card.textContent).toContain('受理法院海淀法院');
    expect(card.textContent).toContain('其他买卖');
  });

  test('without a template id nothing is asked and the labels stay generic', async () => {
    const read = vi.fn(async () => ({ sections: [] }));
    renderInApp(<Labelled loader={createTemplateLabelLoader(read)} templateId={null} />);
    expect(screen.getByText('加载中')).toBeTruthy();
    expect(screen.getByRole('region', { name: '事实与理由' }).textContent).toContain('受理法院海淀法院');
    expect(read).not.toHaveBeenCalled();
  });
});

describe('content that does not hold together', () => {
  test.each([
    ['a list without items', { kind: 'list', items: '甲' }],
    ['a table without rows', { kind: 'table', columns: ['甲', '乙'] }],
    ['form fields without fields or groups', { kind: 'form-fields' }],
    ['no content at all', undefined],
  ])('%s shows "本节还没有内容", in a section and on its own', (_name, content) => {
    const { card } = show({ section: section(content) });
    expect(within(card).getByText('本节还没有内容')).toBeTruthy();
    renderInApp(<SectionBody content={content as ShownContent} labels={sectionLabels(null, 'facts')} liveText={null} />, { toaster: false });
    expect(screen.getAllByText('本节还没有内容')).toHaveLength(2);
  });
});
