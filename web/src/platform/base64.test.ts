import { describe, expect, test } from 'vitest';
import { decodeBase64, encodeBase64 } from './base64';

describe('Base64 for the bridge', () => {
  test.each([
    { bytes: [], text: '' },
    { bytes: [0], text: 'AA==' },
    { bytes: [0xff, 0xfe], text: '//4=' },
    { bytes: [0x4d, 0x61, 0x6e], text: 'TWFu' },
    { bytes: [0xfb, 0xff, 0xbf, 0x00], text: '+/+/AA==' },
  ])('$text', ({ bytes, text }) => {
    expect(encodeBase64(Uint8Array.from(bytes))).toBe(text);
    expect(decodeBase64(text)).toEqual(Uint8Array.from(bytes));
  });

  // Larger than one encoding piece and not a multiple of three: the pieces must join
  // without padding in between, and no call may receive all bytes as arguments.
  test('a body of several pieces round-trips byte-exact', () => {
    const bytes = new Uint8Array(1024 * 1024 + 1);
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 7919) & 0xff;
    const text = encodeBase64(bytes);
    expect(text).toHaveLength(Math.ceil(bytes.length / 3) * 4);
    expect(text.slice(0, -4)).not.toContain('=');
    // Compared as one buffer: an element-wise comparison of a megabyte is slow.
    expect(Buffer.from(decodeBase64(text)).equals(Buffer.from(bytes))).toBe(true);
  });
});
