import { describe, expect, test } from 'vitest';
import civilDefendant from '../../../../cloud/data/tracks/civil-defendant.json';
import civilPlaintiff from '../../../../cloud/data/tracks/civil-plaintiff.json';
import criminalDefendant from '../../../../cloud/data/tracks/criminal-defendant.json';
import type { TrackEventType } from '../tracks';
import { humanizeDescription, payloadFields, payloadRows } from './trackEvents';

const hearing: TrackEventType = {
  code: 'hearing_scheduled',
  name: '收到开庭传票',
  payloadSchema: {
    properties: {
      hearingDate: { type: 'string', format: 'date' },
      procedure: { type: 'string', enum: ['ordinary', 'simplified', 'special', 7], description: 'simplified=简易（独任审理）；special = 特别程序，少见' },
      room: { type: 'string', description: '法庭：第三法庭' },
      seats: { type: 'integer', description: '这是一个超过十八个字的很长很长很长的说明文字，不能当标签' },
      remote: { type: 'boolean', title: '线上开庭' },
      extra: {},
    },
    required: ['hearingDate', 'remote'],
  },
};

describe('payloadFields', () => {
  test('one field per property in schema order, with labels by title, key table, short description, key', () => {
    const fields = payloadFields(hearing);
    expect(fields.map((f) => [f.key, f.label, f.type, f.required])).toEqual([
      ['hearingDate', '开庭日期', 'string', true],
      ['procedure', '适用程序', 'string', false],
      ['room', '法庭', 'string', false],
      ['seats', 'seats', 'integer', false],
      ['remote', '线上开庭', 'boolean', true],
      ['extra', 'extra', 'string', false],
    ]);
    expect(fields[0].format).toBe('date');
    expect('format' in fields[1]).toBe(false);
    expect(fields[5].description).toBeNull();
  });

  test('enum values: string values only, labelled by the description pair, then the value table, then themselves', () => {
    const procedure = payloadFields(hearing)[1];
    expect(procedure.enum).toEqual([
      { value: 'ordinary', label: '普通程序' },
      { value: 'simplified', label: '简易' },
      { value: 'special', label: '特别程序' },
    ]);
    expect(procedure.description).toBe('简易程序=简易（独任审理）；special = 特别程序，少见');
    expect(payloadFields({ code: 'x', name: 'x', payloadSchema: { properties: { a: { enum: [1, 2] } } } })[0].enum).toBeUndefined();
  });

  test.each([
    ['no event type', undefined],
    ['no schema', { code: 'x', name: 'x' }],
    ['no properties', { code: 'x', name: 'x', payloadSchema: { required: ['a'] } }],
  ])('%s gives no fields', (_case, eventType) => {
    expect(payloadFields(eventType as TrackEventType | undefined)).toEqual([]);
  });
});

describe('humanizeDescription', () => {
  test.each([
    ['procedure=simplified 时缩短举证期', '适用程序＝简易程序 时缩短举证期'],
    ['procedure = summary', '适用程序＝小额诉讼程序'],
    ['按 serviceDate 起算，见 note', '按 送达日期 起算，见 备注'],
    ['kind=ordinary', 'kind=普通程序'],
    ['procedure=other', '适用程序=other'],
    ['courtName 与 court_x 不是表里的键', 'courtName 与 court_x 不是表里的键'],
    ['2note 不是标识符', '2note 不是标识符'],
  ])('%s → %s', (text, expected) => {
    expect(humanizeDescription(text)).toBe(expected);
  });
});

describe("the stand-in's track descriptions as the lawyer reads them", () => {
  const described = [civilPlaintiff, civilDefendant, criminalDefendant].flatMap((track) =>
    (track.events as { code: string; description?: string }[])
      .filter((event) => event.description)
      .map((event) => [`${track.caseType}:${track.role}:${event.code}`, event.description as string] as const),
  );

  // The client glosses the keys, so the data must not gloss them once more: no "普通程序（普通程序）".
  test.each(described)('%s has no doubled gloss', (_event, description) => {
    expect(humanizeDescription(description)).not.toMatch(/([\u4e00-\u9fff]+)（\1）/u);
  });

  test('the filing hint names each procedure once', () => {
    const filed = described.find(([event]) => event === 'civil:plaintiff:case_filed');
    expect(filed && humanizeDescription(filed[1])).toBe('适用程序＝普通程序、简易程序或小额诉讼程序。');
  });
});

describe('payloadRows', () => {
  test('labels and values by the event type, empty values left out, unknown keys kept', () => {
    const rows = payloadRows({ hearingDate: '2026-03-05', procedure: 'special', note: '', court: null, room: '第三法庭', other: 'first', list: [1, 2], remote: true }, hearing);
    expect(rows).toEqual([
      { label: '开庭日期', value: '2026-03-05' },
      { label: '适用程序', value: '特别程序' },
      { label: '法庭', value: '第三法庭' },
      { label: 'other', value: '一审' },
      { label: 'list', value: '[1,2]' },
      { label: '线上开庭', value: 'true' },
    ]);
  });

  test.each([
    ['a text', '庭前已调解', [{ label: '内容', value: '庭前已调解' }]],
    ['a number', 12, [{ label: '内容', value: '12' }]],
    ['a list', ['a'], [{ label: '内容', value: '["a"]' }]],
    ['nothing', undefined, []],
    ['null', null, []],
  ])('a payload that is %s', (_case, payload, rows) => {
    expect(payloadRows(payload, hearing)).toEqual(rows);
  });
});
