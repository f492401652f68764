// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { decodeLogo, fitWithin, imageSize, jpegOrientation } from './images';

function pngHeader(width: number, height: number): Uint8Array {
  const bytes = new Uint8Array(33);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  new DataView(bytes.buffer).setUint32(16, width);
  new DataView(bytes.buffer).setUint32(20, height);
  return bytes;
}

// SOI, an APP0 segment, a DHT (0xC4, not a frame), then the frame marker with height and width.
function jpegHeader(frameMarker: number, width: number, height: number, extra: number[] = []): Uint8Array {
  return new Uint8Array([
    0xff, 0xd8,
    0xff, 0xe0, 0x00, 0x06, 0x4a, 0x46, 0x49, 0x46,
    ...extra,
    0xff, 0xc4, 0x00, 0x04, 0x00, 0x00,
    0xff, frameMarker, 0x00, 0x11, 0x08, height >> 8, height & 0xff, width >> 8, width & 0xff, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  ]);
}

const exif = (orientation: number, little = false) => {
  const tiff = little
    ? [0x49, 0x49, 0x2a, 0x00, 0x08, 0, 0, 0, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0]
    : [0x4d, 0x4d, 0x00, 0x2a, 0, 0, 0, 0x08, 0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0, 0, 0, 0x01, 0, orientation, 0, 0, 0, 0, 0, 0];
  const length = 2 + 6 + tiff.length;
  return [0xff, 0xe1, length >> 8, length & 0xff, 0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
};

describe('image routines', () => {
  test.each([
    ['png', 'data:image/png;base64,AAEC', { type: 'png', bytes: [0, 1, 2] }],
    ['jpg', 'data:image/jpg;base64,/w==', { type: 'jpg', bytes: [255] }],
    ['jpeg with padding', 'data:image/jpeg;base64,AAE=', { type: 'jpg', bytes: [0, 1] }],
    ['gif refused', 'data:image/gif;base64,AAEC', null],
    ['no payload', 'data:image/png;base64,', null],
  ])('decodeLogo: %s', (_name, url, expected) => {
    const decoded = decodeLogo(url);
    expect(decoded && { type: decoded.type, bytes: Array.from(decoded.bytes) }).toEqual(expected);
  });

  test.each([
    ['png', { type: 'png' as const, bytes: pngHeader(640, 480) }, { width: 640, height: 480 }],
    ['png too short', { type: 'png' as const, bytes: pngHeader(1, 1).subarray(0, 23) }, null],
    ['baseline jpeg after a DHT', { type: 'jpg' as const, bytes: jpegHeader(0xc0, 1024, 768) }, { width: 1024, height: 768 }],
    ['progressive jpeg', { type: 'jpg' as const, bytes: jpegHeader(0xc2, 300, 4000) }, { width: 300, height: 4000 }],
    ['jpeg whose only marker is not a frame', { type: 'jpg' as const, bytes: jpegHeader(0xc8, 5, 5) }, null],
    ['not a jpeg', { type: 'jpg' as const, bytes: new Uint8Array(20) }, null],
  ])('imageSize: %s', (_name, image, expected) => {
    expect(imageSize(image)).toEqual(expected);
  });

  test.each([
    ['never enlarges', [100, 50, 400, 400], { width: 100, height: 50 }],
    ['width bound', [400, 100, 200, 200], { width: 200, height: 50 }],
    ['height bound', [100, 400, 200, 200], { width: 50, height: 200 }],
    ['logo box', [360, 64, 180, 64], { width: 180, height: 32 }],
  ] as const)('fitWithin: %s', (_name, [width, height, maxWidth, maxHeight], expected) => {
    expect(fitWithin(width, height, maxWidth, maxHeight)).toEqual(expected);
  });

  test.each([
    ['no EXIF', jpegHeader(0xc0, 1, 1), 1],
    ['orientation 6, big endian', jpegHeader(0xc0, 1, 1, exif(6)), 6],
    ['orientation 8, little endian', jpegHeader(0xc0, 1, 1, exif(8, true)), 8],
    ['orientation 3', jpegHeader(0xc0, 1, 1, exif(3)), 3],
    ['mirrored 5 reads as its rotation', jpegHeader(0xc0, 1, 1, exif(5)), 6],
    ['cut off segment', new Uint8Array(exif(6).slice(0, 12)).subarray(0), 1],
  ])('jpegOrientation: %s', (_name, bytes, expected) => {
    expect(jpegOrientation(bytes)).toBe(expected);
  });
});
