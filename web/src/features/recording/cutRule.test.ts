import { describe, expect, test } from 'vitest';
import { decideCut, nextSilenceSince } from './cutRule';

const TICK_MS = 200;

interface Run {
  segmentSeconds: number;
  segmentIndex: number;
  maxSegments: number;
  /** Silent spans of the speaker, [from, to) in ms; speech everywhere else. */
  silences: [number, number][];
  until: number;
}

// Drives the rule as the recorder's level tick does and answers the time of the first cut, or null.
function firstCut({ segmentSeconds, segmentIndex, maxSegments, silences, until }: Run): number | null {
  let silenceSince: number | null = null;
  let lengthReachedAt: number | null = null;
  for (let now = TICK_MS; now <= until; now += TICK_MS) {
    const quiet = silences.some(([from, to]) => now >= from && now < to);
    silenceSince = nextSilenceSince(quiet ? 0.001 : 0.2, silenceSince, now);
    const decision = decideCut({ segmentElapsedMs: now, silenceSince, lengthReachedAt, now, segmentIndex, maxSegments, segmentSeconds });
    lengthReachedAt = decision.lengthReachedAt;
    if (decision.cut) return now;
  }
  return null;
}

describe('the cut rule', () => {
  test.each([
    ['a 1.5 s silence from 299 s cuts at the first tick at the length', [[299_000, 300_500]], 1, 100, 300_000],
    ['continuous speech cuts after the 60 s grace', [], 1, 100, 360_000],
    ['a silence shorter than 1 s does not cut', [[320_000, 320_800]], 1, 100, 360_000],
    ['a silence after the length cuts once it has lasted 1 s', [[330_000, 332_000]], 1, 100, 331_000],
    ['a silence long before the length does not count', [[100_000, 103_000]], 1, 100, 360_000],
    ['the second of three segments still cuts', [], 2, 3, 360_000],
    ['the last of three segments never cuts', [[299_000, 900_000]], 3, 3, null],
  ] as const)('%s', (_name, silences, segmentIndex, maxSegments, expected) => {
    const run = { segmentSeconds: 300, segmentIndex, maxSegments, silences: silences.map(([a, b]) => [a, b] as [number, number]) };
    expect(firstCut({ ...run, until: 1_000_000 })).toBe(expected);
  });

  test('a shorter segment length from the server moves the cut', () => {
    expect(firstCut({ segmentSeconds: 6, segmentIndex: 1, maxSegments: 100, silences: [[5_000, 8_000]], until: 100_000 })).toBe(6_000);
  });

  test('silence is remembered from its first quiet reading and forgotten on speech', () => {
    expect(nextSilenceSince(0.001, null, 5)).toBe(5);
    expect(nextSilenceSince(0.001, 5, 9)).toBe(5);
    expect(nextSilenceSince(0.012, 5, 9)).toBeNull();
  });
});
