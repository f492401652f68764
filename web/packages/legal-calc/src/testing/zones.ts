import { afterAll, beforeAll, describe, expect } from 'vitest';

// Each zone's offset in mid-January proves the switch took effect before any row runs.
const ZONES = [
  { zone: 'Asia/Shanghai', januaryOffset: -480 },
  // Clocks move at 02:00 on 2024-03-10 and 2024-11-03.
  { zone: 'America/New_York', januaryOffset: 300 },
  // Summer time starts at midnight: 2024-09-08 has no 00:00, its first moment is 01:00.
  { zone: 'America/Santiago', januaryOffset: 180 },
];

/**
 * Runs the same tests once per zone. Rows must hold texts, not dates: a date built while the
 * tests are collected would belong to the zone of the collecting process.
 */
export function describeInZones(name: string, body: () => void): void {
  describe.each(ZONES)(`${name} in $zone`, ({ zone, januaryOffset }) => {
    const saved = process.env.TZ;
    beforeAll(() => {
      process.env.TZ = zone;
      expect(new Date(2024, 0, 15).getTimezoneOffset()).toBe(januaryOffset);
    });
    afterAll(() => {
      if (saved === undefined) delete process.env.TZ;
      else process.env.TZ = saved;
    });
    body();
  });
}

/** The local date "YYYY-MM-DD" at the given time, built the way a reader of the calendar would. */
export function localDay(iso: string, hours = 0, minutes = 0): Date {
  const [year, month, day] = iso.split('-').map(Number);
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month - 1, day);
  date.setHours(hours, minutes, 0, 0);
  return date;
}

/** The date's calendar day and its moment, so that a date off midnight fails as clearly as a wrong day. */
export function dayAndTime(date: Date | null): { day: string; time: number } | null {
  if (date === null) return null;
  const pad = (value: number, width: number) => String(value).padStart(width, '0');
  return { day: `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`, time: date.getTime() };
}

/** What `dayAndTime` gives for the local midnight of "YYYY-MM-DD" (01:00 where midnight is skipped). */
export function midnightOf(iso: string | null): { day: string; time: number } | null {
  return iso === null ? null : { day: iso, time: localDay(iso).getTime() };
}
