import { expect, test } from 'vitest';
import { EMPTY_WAVE, WAVE_BARS, barStyle, nextWave } from './levelWave';

test('the newest level enters at the right, scaled by the peak, which falls slowly but never below its floor', () => {
  const loud = nextWave(EMPTY_WAVE, 0.5);
  expect(loud.bars).toHaveLength(WAVE_BARS);
  expect(loud.bars.at(-1)).toBe(1);
  expect(loud.peak).toBe(0.5);
  const quieter = nextWave(loud, 0.2);
  expect(quieter.peak).toBeCloseTo(0.4925);
  expect(quieter.bars.at(-1)).toBeCloseTo(0.2 / 0.4925);
  expect(quieter.bars.at(-2)).toBe(1);
  let silent = quieter;
  for (let i = 0; i < 1000; i += 1) silent = nextWave(silent, 0);
  expect(silent.peak).toBe(0.06);
  expect(silent.bars.every((bar) => bar === 0)).toBe(true);
  expect(nextWave(silent, 0.03).bars.at(-1)).toBeCloseTo(0.5);
});

test.each([
  [0, 0, '4%', 0.35],
  [0.5, 24, '50%', 0.675],
  [1, 47, '100%', 0.35 + (47 / 48) * 0.65],
])('bar %f at %i', (value, position, height, opacity) => {
  const style = barStyle(value, position);
  expect(style.height).toBe(height);
  expect(style.opacity).toBeCloseTo(opacity);
});
