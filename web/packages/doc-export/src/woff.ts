import { inflate } from 'pako';

// WOFF 1.0 back to the SFNT font it wraps, so the PDF library can embed it.

const kWoffSignature = 0x774f4646;

interface TableEntry {
  tag: number;
  offset: number;
  compLength: number;
  origLength: number;
  checksum: number;
}

export function woffToSfnt(bytes: Uint8Array): Uint8Array {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 4 || view.getUint32(0) !== kWoffSignature) return bytes;
  const flavor = view.getUint32(4);
  const count = view.getUint16(12);
  const entries: TableEntry[] = [];
  for (let i = 0; i < count; i++) {
    const at = 44 + 20 * i;
    entries.push({
      tag: view.getUint32(at),
      offset: view.getUint32(at + 4),
      compLength: view.getUint32(at + 8),
      origLength: view.getUint32(at + 12),
      checksum: view.getUint32(at + 16),
    });
  }
  entries.sort((a, b) => a.tag - b.tag);
  const tables = entries.map((entry) => {
    const data = bytes.subarray(entry.offset, entry.offset + entry.compLength);
    return entry.compLength >= entry.origLength ? data : inflate(data);
  });
  const padded = (length: number) => (length + 3) & ~3;
  const total = 12 + 16 * count + tables.reduce((sum, table) => sum + padded(table.length), 0);
  const out = new Uint8Array(total);
  const outView = new DataView(out.buffer);
  let power = 1;
  while (power * 2 <= count) power *= 2;
  outView.setUint32(0, flavor);
  outView.setUint16(4, count);
  outView.setUint16(6, 16 * power);
  outView.setUint16(8, Math.log2(power));
  outView.setUint16(10, 16 * count - 16 * power);
  let dataAt = 12 + 16 * count;
  entries.forEach((entry, i) => {
    const record = 12 + 16 * i;
    outView.setUint32(record, entry.tag);
    outView.setUint32(record + 4, entry.checksum);
    outView.setUint32(record + 8, dataAt);
    outView.setUint32(record + 12, entry.origLength);
    out.set(tables[i], dataAt);
    dataAt += padded(tables[i].length);
  });
  return out;
}
