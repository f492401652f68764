import { describe, expect, test } from 'vitest';
import { matchOption } from './matchOption';

const roles = [
  { label: '原告', value: 'plaintiff' },
  { label: '被告', value: 'defendant' },
  { label: '第三人', value: 'third' },
  { label: '被上诉人', value: 'appellee' },
  { label: '上诉人', value: 'appellant' },
];

describe('matchOption', () => {
  test.each<[string, string | null]>([
    ['他是原告', 'plaintiff'],
    ['被上诉人', 'appellee'],
    ['对方是上诉人', 'appellant'],
    // The text may be part of a label.
    ['第三', 'third'],
    ['', null],
    ['   ', null],
    ['证人', null],
  ])('%s → %s', (text, value) => {
    expect(matchOption(text, roles)).toBe(value);
  });

  test('an option without a label matches nothing', () => {
    expect(matchOption('原告', [{ label: '', value: 'blank' }])).toBeNull();
  });
});
