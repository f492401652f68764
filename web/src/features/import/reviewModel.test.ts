import { describe, expect, test } from 'vitest';
import type { ScanResult } from '../../platform/bridgeRecords';
import { caseCandidate as candidate } from '../../testing/builders';
import { linkOffers, offerFor, reviewCounts, scanFigures, selectAllState, type CloudCase } from './reviewModel';

const cloud = (id: string, name: string, localId: string | null = null): CloudCase => ({ id, name, localId });

describe('link offers', () => {
  // Newest update first: where names repeat, the least recently updated case is offered.
  const offers = linkOffers([cloud('new', ' 甲诉乙 '), cloud('bound', '丙诉丁', 'local-1'), cloud('old', '甲诉乙'), cloud('blank', '  ')]);

  test.each([
    ['the trimmed name of a case without folder', ' 甲诉乙  ', 'old'],
    ['a case bound to a folder', '丙诉丁', undefined],
    ['a name that differs', '甲诉乙案', undefined],
    ['a blank name', ' ', undefined],
  ])('%s', (_case, name, offered) => {
    expect(offerFor(candidate('c', { suggestedName: name }), offers)?.id).toBe(offered);
  });
});

describe('review counts', () => {
  const offers = linkOffers([cloud('m', '劳动争议')]);
  const candidates = [
    candidate('a'),
    candidate('b', { role: '待确认' }),
    candidate('c', { role: '待确认', suggestedName: '劳动争议' }),
    candidate('d', { role: '待确认', selected: false }),
  ];

  test.each([
    ['a linked candidate needs no role', {}, { selected: 3, missingRoles: 1 }],
    ['unticking the link asks for its role', { c: false }, { selected: 3, missingRoles: 2 }],
    ['a ticked link counts as linked', { c: true }, { selected: 3, missingRoles: 1 }],
  ])('%s', (_case, choices, counts) => {
    expect(reviewCounts(candidates, offers, choices)).toEqual(counts);
  });
});

test('select-all: checked, mixed, clear', () => {
  expect(selectAllState([candidate('a'), candidate('b')])).toBe(true);
  expect(selectAllState([candidate('a'), candidate('b', { selected: false })])).toBe('mixed');
  expect(selectAllState([candidate('a', { selected: false })])).toBe(false);
  expect(selectAllState([])).toBe(false);
});

test('figures by status', () => {
  const scan: ScanResult = {
    rootPath: '/根',
    scannedFolders: 3,
    scannedFiles: 10,
    elapsedMs: 618,
    candidates: [candidate('a'), candidate('b', { status: 'review' }), candidate('c', { status: 'excluded' }), candidate('d')],
  };
  expect(scanFigures(scan)).toEqual({ total: 4, ready: 2, review: 1, excluded: 1 });
});
