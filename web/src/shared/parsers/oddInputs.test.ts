import { describe, expect, test } from 'vitest';
import { parseCaseText } from './caseText';
import { findDatePhrase } from './datePhrase';
import { parseEventEntry } from './eventEntry';
import { parseLabelledEntry } from './labelledEntry';
import { matchOption } from './matchOption';
import { parseChineseNumeral, parseQuantity } from './numerals';
import { parsePartyEntry } from './partyEntry';
import { parseTaskEntry } from './taskEntry';
import { findAmount, findDuration, parseWorkRecordEntry } from './workRecordEntry';

const now = new Date(2026, 6, 15);

// Every parser answers whatever it is given: a form calls them on each keystroke and on dictated text.
describe('the parsers never throw', () => {
  test.each([
    '',
    '\u0000\ud800',
    '😀诉😀有限公司',
    '(.*)+[]{}\\$^|?',
    '（9999）京0105民初9999999号',
    '99999999999999999999年99月99日',
    '一亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿个月后',
    '9999个月后',
    '9999.9999.9999',
    '，，，。。。；；；',
    '委托人当事人我方我们我',
  ])('%j', (text) => {
    expect(() => {
      parseCaseText(text, { now });
      findDatePhrase(text, now);
      parseEventEntry(text, [{ code: 'x', name: '开庭' }], now);
      parsePartyEntry(text, [{ label: '原告', value: 'plaintiff' }]);
      parseTaskEntry(text, now);
      parseWorkRecordEntry(text, now);
      findDuration(text);
      findAmount(text);
      parseLabelledEntry(text, [{ key: 'k', labels: ['号'] }]);
      matchOption(text, [{ label: '原告', value: 'plaintiff' }]);
      parseChineseNumeral(text);
      parseQuantity(text);
    }).not.toThrow();
  });

  test('a date far beyond any calendar is no date', () => {
    expect(findDatePhrase('一亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿亿个月后', now)).toBeNull();
  });
});
