import { describe, expect, test } from 'vitest';
import { stageSteps } from './caseProgress';
import { initialTab } from './caseTabs';
import { civilPlaintiff } from '../../testing/caseFakes';

describe('initialTab', () => {
  test.each([
    ['nothing given', undefined, undefined, 'overview'],
    ['a tab', 'timeline', undefined, 'timeline'],
    ['a draft id wins over a tab', 'timeline', 'd-1', 'intake'],
    ['an unknown key', 'workbench', undefined, 'overview'],
  ])('%s', (_name, tab, draftId, expected) => {
    expect(initialTab(tab, draftId)).toBe(expected);
  });
});

describe('stageSteps', () => {
  test.each([
    ['the middle stage', 'trial', ['done', 'current', 'todo']],
    ['the first', 'filing', ['current', 'todo', 'todo']],
    ['a code not on the track', 'appeal', ['todo', 'todo', 'todo']],
    ['no code', null, ['todo', 'todo', 'todo']],
  ])('%s', (_name, code, states) => {
    expect(stageSteps(civilPlaintiff, code).map((step) => step.state)).toEqual(states);
  });
});
