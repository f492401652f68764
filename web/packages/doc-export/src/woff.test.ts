// @vitest-environment node
import { deflate } from 'pako';
import { describe, expect, test } from 'vitest';
import { woffToSfnt } from './woff';

interface Table {
  tag: string;
  data: number[];
  compress?: boolean;
}

const tagNumber = (tag: string) => Array.from(tag).reduce((n, char) => n * 256 + char.charCodeAt(0), 0);

// A WOFF file with the tables in the given (unsorted) order; checksums are made up so copying can be seen.
function woff(tables: Table[], flavor = 0x00010000): Uint8Array {
  const stored = tables.map((table) => (table.compress ? deflate(new Uint8Array(table.data)) : new Uint8Array(table.data)));
  const size = 44 + 20 * tables.length + stored.reduce((sum, data) => sum + data.length, 0);
  const bytes = new Uint8Array(size);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, 0x774f4646);
  view.setUint32(4, flavor);
  view.setUint32(8, size);
  view.setUint16(12, tables.length);
  let at = 44 + 20 * tables.length;
  tables.forEach((table, i) => {
    const entry = 44 + 20 * i;
    view.setUint32(entry, tagNumber(table.tag));
    view.setUint32(entry + 4, at);
    view.setUint32(entry + 8, stored[i].length);
    view.setUint32(entry + 12, table.data.length);
    view.setUint32(entry + 16, 0x1000 + i);
    bytes.set(stored[i], at);
    at += stored[i].length;
  });
  return bytes;
}

describe('woffToSfnt', () => {
  test('sorts tables, copies stored ones, inflates compressed ones and pads each to four bytes', () => {
    const long = Array.from({ length: 64 }, () => 7);
    const out = woffToSfnt(woff([{ tag: 'name', data: [1, 2, 3, 4, 5] }, { tag: 'cmap', data: long, compress: true }, { tag: 'OS/2', data: [9, 9, 9, 9] }], 0x4f54544f));
    const view = new DataView(out.buffer);
    expect(view.getUint32(0)).toBe(0x4f54544f);
    expect(view.getUint16(4)).toBe(3);
    const records = [0, 1, 2].map((i) => ({
      tag: String.fromCharCode(...out.subarray(12 + 16 * i, 16 + 16 * i)),
      checksum: view.getUint32(16 + 16 * i),
      offset: view.getUint32(20 + 16 * i),
      length: view.getUint32(24 + 16 * i),
    }));
    expect(records.map((r) => r.tag)).toEqual(['OS/2', 'cmap', 'name']);
    expect(records.map((r) => r.checksum)).toEqual([0x1002, 0x1001, 0x1000]);
    expect(records.map((r) => [r.offset, r.length])).toEqual([
      [60, 4],
      [64, 64],
      [128, 5],
    ]);
    expect(Array.from(out.subarray(64, 128))).toEqual(long);
    expect(Array.from(out.subarray(128))).toEqual([1, 2, 3, 4, 5, 0, 0, 0]);
    expect(out.length).toBe(12 + 16 * 3 + 4 + 64 + 8);
  });

  test.each([
    [1, 16, 0, 0],
    [3, 32, 1, 16],
    [16, 256, 4, 0],
    [18, 256, 4, 32],
  ])('%i tables: searchRange %i, entrySelector %i, rangeShift %i', (count, searchRange, entrySelector, rangeShift) => {
    const tables = Array.from({ length: count }, (_, i) => ({ tag: `t${String(i).padStart(3, '0')}`, data: [i] }));
    const view = new DataView(woffToSfnt(woff(tables)).buffer);
    expect([view.getUint16(6), view.getUint16(8), view.getUint16(10)]).toEqual([searchRange, entrySelector, rangeShift]);
  });

  test('a file without the WOFF signature comes back unchanged', () => {
    const sfnt = new Uint8Array([0, 1, 0, 0, 0, 3, 1, 2]);
    expect(woffToSfnt(sfnt)).toBe(sfnt);
  });
});
