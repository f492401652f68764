// Small image routines: the logo's data URL, pixel sizes read from the file headers, fitting, and a JPEG's
// EXIF orientation (phone photos are stored sideways and only the tag says which way is up).

export interface DecodedImage {
  type: 'png' | 'jpg';
  bytes: Uint8Array;
}

export interface Size {
  width: number;
  height: number;
}

const kDataUrl = /^data:image\/(png|jpg|jpeg);base64,([A-Za-z0-9+/=]+)$/;
const kAlphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const kSextets = new Map(Array.from(kAlphabet, (char, index) => [char, index]));

function decodeBase64(payload: string): Uint8Array | null {
  const text = payload.replace(/=+$/, '');
  const out = new Uint8Array(Math.floor((3 * text.length) / 4));
  let bits = 0;
  let count = 0;
  let at = 0;
  for (const char of text) {
    const value = kSextets.get(char);
    if (value === undefined) return null;
    bits = (bits << 6) | value;
    count += 6;
    if (count >= 8) {
      count -= 8;
      if (at < out.length) out[at++] = (bits >> count) & 0xff;
    }
  }
  return out;
}

export function decodeLogo(dataUrl: string): DecodedImage | null {
  const match = kDataUrl.exec(dataUrl);
  if (!match) return null;
  const bytes = decodeBase64(match[2]);
  if (!bytes) return null;
  return { type: match[1] === 'png' ? 'png' : 'jpg', bytes };
}

const u16 = (bytes: Uint8Array, at: number) => (bytes[at] << 8) | bytes[at + 1];
const u32 = (bytes: Uint8Array, at: number) => ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;

export function imageSize(image: DecodedImage): Size | null {
  const { bytes } = image;
  if (image.type === 'png') {
    if (bytes.length < 24) return null;
    return { width: u32(bytes, 16), height: u32(bytes, 20) };
  }
  let at = 2;
  while (at + 10 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    const length = u16(bytes, at + 2);
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { width: u16(bytes, at + 7), height: u16(bytes, at + 5) };
    }
    at += 2 + length;
  }
  return null;
}

export function fitWithin(width: number, height: number, maxWidth: number, maxHeight: number): Size {
  const scale = Math.min(maxWidth / width, maxHeight / height, 1);
  return { width: width * scale, height: height * scale };
}

/**
 * The EXIF orientation of a JPEG (1 upright, 3 upside down, 6 turned a quarter clockwise to view, 8 a quarter
 * anticlockwise); 1 when absent or unreadable. Mirrored values read as their rotation.
 */
export function jpegOrientation(bytes: Uint8Array): 1 | 3 | 6 | 8 {
  let at = 2;
  while (at + 4 <= bytes.length && bytes[at] === 0xff) {
    const marker = bytes[at + 1];
    const length = u16(bytes, at + 2);
    if (marker === 0xda) break;
    if (marker === 0xe1 && at + 10 <= bytes.length && String.fromCharCode(...bytes.subarray(at + 4, at + 8)) === 'Exif') {
      return orientationFromTiff(bytes, at + 10, Math.min(bytes.length, at + 2 + length));
    }
    at += 2 + length;
  }
  return 1;
}

function orientationFromTiff(bytes: Uint8Array, start: number, end: number): 1 | 3 | 6 | 8 {
  if (start + 8 > end) return 1;
  const little = bytes[start] === 0x49;
  const read16 = (at: number) => (little ? bytes[at] | (bytes[at + 1] << 8) : u16(bytes, at));
  const read32 = (at: number) => (little ? (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0 : u32(bytes, at));
  const ifd = start + read32(start + 4);
  if (ifd + 2 > end) return 1;
  const entries = read16(ifd);
  for (let i = 0; i < entries; i++) {
    const entry = ifd + 2 + 12 * i;
    if (entry + 12 > end) break;
    if (read16(entry) !== 0x0112) continue;
    const value = read16(entry + 8);
    const byRotation: Record<number, 1 | 3 | 6 | 8> = { 2: 1, 3: 3, 4: 3, 5: 6, 6: 6, 7: 8, 8: 8 };
    return byRotation[value] ?? 1;
  }
  return 1;
}
