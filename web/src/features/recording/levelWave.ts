// The session page's level wave: the newest level enters at the right, scaled by a slowly falling peak.

export const WAVE_BARS = 48;
export const WAVE_TICK_MS = 70;
const PEAK_FLOOR = 0.06;
const PEAK_DECAY = 0.985;

export interface Wave {
  bars: number[];
  peak: number;
}

export const EMPTY_WAVE: Wave = { bars: Array<number>(WAVE_BARS).fill(0), peak: PEAK_FLOOR };

export function nextWave(wave: Wave, level: number): Wave {
  const peak = Math.max(PEAK_FLOOR, wave.peak * PEAK_DECAY, level);
  const value = Math.min(1, level / peak);
  return { bars: [...wave.bars.slice(1), value], peak };
}

/** A bar's height in percent and its opacity by its position (0 = oldest). */
export function barStyle(value: number, position: number): { height: string; opacity: number } {
  return { height: `${Math.max(4, Math.round(value * 100))}%`, opacity: 0.35 + (position / WAVE_BARS) * 0.65 };
}
