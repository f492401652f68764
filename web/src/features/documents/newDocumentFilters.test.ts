import { describe, expect, test, vi } from 'vitest';
import type { FormEntry, TemplateRecord } from '@vemo/norvane-api';
import { formStance, loadLibrary, visibleForms, visibleTemplates } from './newDocumentFilters';
import { defaultStance } from './documentLabels';

function template(templateId: string, fields: Partial<TemplateRecord> = {}): TemplateRecord {
  return { templateId, form: 'complaint', formLabel: '起诉状', stance: 'claimant', domain: 'civil', title: { main: `模板${templateId}` }, ...fields };
}

const forms: FormEntry[] = [
  { form: 'complaint', label: '起诉状', stances: ['claimant'] },
  { form: 'defense', label: '答辩状', stances: ['respondent'] },
  { form: 'appeal', label: '上诉状', stances: ['claimant', 'respondent'] },
];

describe('the template library', () => {
  test.each([
    [150, [1, 2], 150],
    [250, [1, 2], 200],
    [100, [1], 100],
  ])('%i templates: pages %j, %i shown', async (total, pages, shown) => {
    const all = Array.from({ length: total }, (_, i) => template(String(i)));
    const list = vi.fn(async ({ current = 1, pageSize = 100 }) => ({ records: all.slice((current - 1) * pageSize, current * pageSize), total }));
    const library = await loadLibrary(list);
    expect(list.mock.calls.map(([query]) => query.current)).toEqual(pages);
    expect(library).toHaveLength(shown);
  });
});

describe('the form tab', () => {
  test.each([
    ['我方答辩 hides a claimant-only form', 'respondent', '', ['defense', 'appeal']],
    ['no stance shows every form', null, '', ['complaint', 'defense', 'appeal']],
    ['the search looks in the label', null, ' 上诉 ', ['appeal']],
  ])('%s', (_name, stance, search, shown) => {
    expect(visibleForms(forms, stance, search).map((entry) => entry.form)).toEqual(shown);
  });

  test.each([
    ['the filter stance when the form allows it', forms[2], 'respondent', 'respondent'],
    ['the form’s first stance otherwise', forms[0], null, 'claimant'],
    ['the form’s first stance for a stance it lacks', forms[1], 'claimant', 'respondent'],
    ['claimant for a form without stances', { form: 'x', label: 'x', stances: [] }, 'neutral', 'claimant'],
  ])('picking uses %s', (_name, entry, stance, expected) => {
    expect(formStance(entry, stance)).toBe(expected);
  });

  test.each([
    ['defendant', 'respondent'],
    ['plaintiff', 'claimant'],
    [null, 'claimant'],
  ])('a %s case presets stance %s', (role, stance) => {
    expect(defaultStance(role)).toBe(stance);
  });
});

describe('the template tabs', () => {
  const templates = [
    template('c1', { domain: 'criminal' }),
    template('c2', { domain: 'criminal-private-prosecution', stance: 'respondent' }),
    template('v1', { domain: 'civil', title: { main: '民间借贷起诉状', sub: 'Loan' } }),
    template('f1', { domain: 'contract', source: 'tenant', name: '本所版' }),
    template('a1', { domain: 'administrative' }),
  ];
  const ids = (list: TemplateRecord[]) => list.map((t) => t.templateId);

  test.each([
    ['a criminal case relates only criminal domains', 'related', 'criminal', null, '', ['c1', 'c2']],
    ['a civil case relates the civil domains', 'related', 'civil', null, '', ['v1', 'f1']],
    ['no case type relates the civil domains', 'related', null, null, '', ['v1', 'f1']],
    ['all domains', 'all', 'criminal', null, '', ['c1', 'c2', 'v1', 'f1', 'a1']],
    ['the firm tab keeps firm templates', 'firm', null, null, '', ['f1']],
    ['the stance filter', 'all', null, 'respondent', '', ['c2']],
    ['the search is case-insensitive over the subtitle too', 'all', null, null, 'loan', ['v1']],
  ] as const)('%s', (_name, tab, caseType, stance, search, shown) => {
    expect(ids(visibleTemplates(templates, tab, caseType, stance, search))).toEqual(shown);
  });
});
