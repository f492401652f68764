// Cuts a rectangle out of Xvfb's screen file (-fbdir, an XWD image) and writes it as a PNG, so that a
// screenshot shows the real window with the window manager's frame.
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

export function writeScreenRegionPng(xwdFile, rect, pngFile) {
  const xwd = readFileSync(xwdFile);
  const field = (i) => xwd.readUInt32BE(i * 4);
  const headerSize = field(0);
  const [format, width, height, byteOrder, bitsPerPixel, bytesPerLine, ncolors] = [
    field(2), field(4), field(5), field(7), field(11), field(12), field(19),
  ];
  if (format !== 2 || bitsPerPixel !== 32) throw new Error(`unexpected screen format ${format}/${bitsPerPixel}`);
  const pixels = headerSize + ncolors * 12;
  const x0 = Math.max(0, rect.x);
  const y0 = Math.max(0, rect.y);
  const w = Math.min(width, rect.x + rect.width) - x0;
  const h = Math.min(height, rect.y + rect.height) - y0;
  const raw = Buffer.alloc(h * (w * 3 + 1));
  for (let y = 0; y < h; y += 1) {
    const row = y * (w * 3 + 1);
    for (let x = 0; x < w; x += 1) {
      const p = pixels + (y0 + y) * bytesPerLine + (x0 + x) * 4;
      const value = byteOrder === 0 ? xwd.readUInt32LE(p) : xwd.readUInt32BE(p);
      raw[row + 1 + x * 3] = (value >>> 16) & 0xff;
      raw[row + 2 + x * 3] = (value >>> 8) & 0xff;
      raw[row + 3 + x * 3] = value & 0xff;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // truecolour
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  writeFileSync(pngFile, png);
  return { width: w, height: h };
}
