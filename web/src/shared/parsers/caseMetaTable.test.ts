import { describe, expect, test } from 'vitest';
import table from '../../../../tests/fixtures/case-meta.json';
import { parseCaseText, type CaseTextFacts } from './caseText';

// The same table checks the stand-in's case-meta rules, so client and cloud read a narrative alike.
type Row = { text: string } & Partial<Omit<CaseTextFacts, 'title'>>;
const rows = table as Row[];

describe('the shared case-meta table', () => {
  test.each(rows.map((row) => [row.text, row] as const))('%s', (text, { text: _text, ...expected }) => {
    expect(parseCaseText(text, { now: new Date(2026, 6, 15) })).toMatchObject(expected);
  });
});
