import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

/** A 400-weight WOFF file of the font family, by its range name (tests run in Node). */
export function familyFont(name: string): Uint8Array {
  const require = createRequire(import.meta.url);
  const files = join(dirname(require.resolve('@fontsource/noto-serif-sc/package.json')), 'files');
  return new Uint8Array(readFileSync(join(files, `noto-serif-sc-${name}-400-normal.woff`)));
}

/** The shipped PDF font's WOFF bytes, read from the font package. */
export function shippedFont(): Uint8Array {
  return familyFont('chinese-simplified');
}
