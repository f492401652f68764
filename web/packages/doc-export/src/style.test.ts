// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { defaultExportStyle, normaliseExportStyle } from './style';
import { effectiveMetrics } from './templates';

const png = 'data:image/png;base64,iVBORw0KGgo=';

describe('normaliseExportStyle', () => {
  test.each([
    ['nothing stored', undefined, {}],
    ['a list instead of a record', [1, 2], {}],
    ['letter with body size 99', { template: 'letter', bodySize: 99 }, { template: 'letter' }],
    ['unknown template and sizes at the bounds', { template: 'memo', bodySize: 8, lineHeight: 3, marginMm: 40 }, { bodySize: 8, lineHeight: 3, marginMm: 40 }],
    ['sizes just outside', { bodySize: 18.01, lineHeight: 0.99, marginMm: 9.9 }, {}],
    ['numbers as texts', { bodySize: '12', marginMm: Number.NaN }, {}],
    ['blank font, trimmed font', { bodyFont: '   ' }, {}],
    ['font kept trimmed', { bodyFont: '  楷体 ' }, { bodyFont: '楷体' }],
    ['booleans only as booleans', { followTemplate: 'no', showDate: 1, blankLines: true }, { blankLines: true }],
  ])('%s', (_name, input, changes) => {
    expect(normaliseExportStyle(input)).toEqual({ ...defaultExportStyle(), ...changes });
  });

  test.each([
    ['png data URL kept', png, png],
    ['jpeg data URL kept', 'data:image/jpeg;base64,/9j/4A==', 'data:image/jpeg;base64,/9j/4A=='],
    ['not a data URL', 'https://example.com/logo.png', ''],
    ['another image type', 'data:image/gif;base64,R0lGOD==', ''],
    ['characters outside Base64', 'data:image/png;base64,abc$', ''],
    ['over the length limit', `data:image/png;base64,${'A'.repeat(400_000)}`, ''],
    ['not a text', 42, ''],
  ])('logo: %s', (_name, logo, expected) => {
    expect(normaliseExportStyle({ letterhead: { logo } }).letterhead.logo).toBe(expected);
  });

  test('cuts over-long texts to their limits after trimming, by character', () => {
    const style = normaliseExportStyle({
      signature: `  ${'签'.repeat(250)}  `,
      letterhead: { firmName: '所'.repeat(70), postalCode: ' 51000012345 ', docNo: '𠀀'.repeat(31), phone: 7 },
    });
    expect(style.signature).toBe('签'.repeat(200));
    expect(style.letterhead.firmName).toBe('所'.repeat(60));
    expect(style.letterhead.postalCode).toBe('5100001234');
    expect(style.letterhead.docNo).toBe('𠀀'.repeat(30));
    expect(style.letterhead.phone).toBe('');
  });
});

describe('effectiveMetrics', () => {
  const user = { bodyFont: '楷体', bodySize: 14, lineHeight: 2, marginMm: 30 };
  const userBody = { bodyFont: '楷体', bodySize: 14, lineHeight: 2 };
  const userMargins = { top: 30, right: 30, bottom: 30, left: 30 };

  test.each([
    ['standard follows the user even when following', { template: 'standard', followTemplate: true, ...user }, { ...userBody, margins: userMargins, titleSize: 16, firstLineIndent: false }],
    ['pleading with follow off keeps title and indent', { template: 'pleading', followTemplate: false, ...user }, { ...userBody, margins: userMargins, titleSize: 22, firstLineIndent: true }],
    [
      'pleading following the template',
      { template: 'pleading', followTemplate: true, ...user },
      { bodyFont: '仿宋', bodySize: 16, lineHeight: 1.75, margins: { top: 37, right: 26, bottom: 35, left: 28 }, titleSize: 22, firstLineIndent: true },
    ],
    [
      'compact following the template',
      { template: 'compact', ...user },
      { bodyFont: '宋体', bodySize: 9.5, lineHeight: 1.4, margins: { top: 15, right: 15, bottom: 15, left: 15 }, titleSize: 13, firstLineIndent: false },
    ],
  ])('%s', (_name, style, expected) => {
    const { template, ...metrics } = effectiveMetrics(normaliseExportStyle(style));
    expect(metrics).toEqual(expected);
    expect(template.id).toBe(style.template);
  });
});
