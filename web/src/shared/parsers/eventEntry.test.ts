import { describe, expect, test } from 'vitest';
import { parseEventEntry, type EventEntry, type EventType } from './eventEntry';

const now = new Date(2026, 6, 15, 9, 30);

const types: EventType[] = [
  { code: 'hearing', name: '开庭' },
  { code: 'judgment', name: '收到一审判决书' },
  { code: 'filing', name: '法院受理' },
  { code: 'service', name: '收到传票' },
  { code: 'appeal', name: '提起上诉' },
  { code: 'enforcement', name: '申请强制执行' },
  { code: 'detention', name: '刑事拘留' },
];

describe('parseEventEntry', () => {
  test.each<[string, EventEntry]>([
    [
      '明天上午9点在某区人民法院开庭',
      { eventCode: 'hearing', occurredAt: '2026-07-16', court: '某区人民法院', note: '上午9点' },
    ],
    // No type name occurs: the keyword rules point at a type whose name holds one of their words.
    ['今天宣判了', { eventCode: 'judgment', occurredAt: '2026-07-15', court: null, note: '宣判' }],
    ['7.20立案', { eventCode: 'filing', occurredAt: '2026-07-20', court: null, note: '立案' }],
    ['昨天接到法院传票', { eventCode: 'service', occurredAt: '2026-07-14', court: null, note: '接到法院传票' }],
    ['对方已经上诉', { eventCode: 'appeal', occurredAt: null, court: null, note: '对方已经上诉' }],
    ['当事人被批捕', { eventCode: 'detention', occurredAt: null, court: null, note: '当事人被批捕' }],
    [
      '2026年7月1日向北京市朝阳区人民法院申请强制执行',
      { eventCode: 'enforcement', occurredAt: '2026-07-01', court: '北京市朝阳区人民法院', note: '' },
    ],
    [
      '下周三去上海仲裁委员会调解',
      { eventCode: null, occurredAt: '2026-07-22', court: '上海仲裁委员会', note: '去调解' },
    ],
    // The court's name must be two to twenty-four characters long.
    ['在法院开庭', { eventCode: 'hearing', occurredAt: null, court: null, note: '法院' }],
    ['开庭', { eventCode: 'hearing', occurredAt: null, court: null, note: '' }],
    ['', { eventCode: null, occurredAt: null, court: null, note: '' }],
  ])('%s', (text, entry) => {
    expect(parseEventEntry(text, types, now)).toEqual(entry);
  });

  test('the caller order decides between type names that both occur', () => {
    const ordered: EventType[] = [
      { code: 'b', name: '庭审' },
      { code: 'a', name: '开庭' },
    ];
    expect(parseEventEntry('开庭庭审', ordered, now).eventCode).toBe('b');
  });

  test('a rule whose words name no type is passed over for the next rule', () => {
    const only: EventType[] = [{ code: 'mediation', name: '调解' }];
    expect(parseEventEntry('开庭时调解', only, now).eventCode).toBe('mediation');
  });

  test('a type without a name never matches', () => {
    expect(parseEventEntry('开庭', [{ code: 'blank', name: '' }], now).eventCode).toBeNull();
  });
});
