import { describe, expect, test } from 'vitest';
import { checkDraft, readFirmTemplate, readPatch, readPlatformTemplate, templateActions } from './firmTemplates';

describe('the patch text', () => {
  test.each([
    ['', { ok: true, patch: {} }],
    ['  \n ', { ok: true, patch: {} }],
    ['{}', { ok: true, patch: {} }],
    ['{"a":1}', { ok: true, patch: { a: 1 } }],
    ['[1,2]', { ok: false, message: 'patch 必须是 JSON 对象' }],
    ['null', { ok: false, message: 'patch 必须是 JSON 对象' }],
    ['"{}"', { ok: false, message: 'patch 必须是 JSON 对象' }],
    ['3', { ok: false, message: 'patch 必须是 JSON 对象' }],
  ])('%j reads as %j', (text, reading) => {
    expect(readPatch(text)).toEqual(reading);
  });

  test("a text that does not parse shows the parser's message", () => {
    const reading = readPatch('{');
    expect(reading.ok).toBe(false);
    if (reading.ok) return;
    let parserMessage = '';
    try {
      JSON.parse('{');
    } catch (error) {
      parserMessage = (error as Error).message;
    }
    expect(reading.message).toBe(parserMessage);
    expect(reading.message).not.toBe('');
  });
});

describe('saving the editor', () => {
  test.each([
    ['a blank name first', { baseTemplateId: null, name: '  ', patchText: '[1,2]' }, true, '请填写模板名称'],
    ['then a patch that is no object', { baseTemplateId: null, name: '本所起诉状', patchText: '[1,2]' }, true, 'patch 必须是 JSON 对象'],
    ['then a missing base', { baseTemplateId: null, name: '本所起诉状', patchText: '' }, true, '请选择基模板'],
  ])('%s', (_what, draft, creating, message) => {
    expect(checkDraft(draft, creating)).toEqual({ ok: false, message });
  });

  test.each([
    [{ baseTemplateId: 'civil-complaint', name: ' 本所起诉状 ', patchText: '' }, true, {}],
    [{ baseTemplateId: null, name: '本所起诉状', patchText: '{"title":{"main":"起诉状"}}' }, false, { title: { main: '起诉状' } }],
  ])('sends the trimmed name and the patch object: %j', (draft, creating, patch) => {
    expect(checkDraft(draft, creating)).toEqual({ ok: true, name: '本所起诉状', patch });
  });
});

test.each([
  ['draft', ['edit', 'activate', 'remove']],
  ['retired', ['edit', 'activate', 'remove']],
  ['active', ['edit', 'retire', 'remove']],
] as const)('a %s template offers %j', (status, actions) => {
  expect(templateActions(status)).toEqual(actions);
});

test('records read defensively', () => {
  expect(readFirmTemplate({ id: 'x', status: 'archived', patch: [1], name: 3 })).toMatchObject({
    id: 'x',
    status: 'draft',
    patch: {},
    name: '',
    baseOutdated: false,
  });
  expect(readPlatformTemplate({ templateId: 'civil-complaint', title: { main: '民事起诉状' }, form: 'complaint', stance: 'respondent' })).toEqual({
    templateId: 'civil-complaint',
    label: '民事起诉状（起诉状 · 我方答辩）',
  });
});
