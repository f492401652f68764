import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

/** The shipped PDF font's WOFF bytes, read from the font package (tests run in Node). */
export function shippedFont(): Uint8Array {
  const require = createRequire(import.meta.url);
  const files = join(dirname(require.resolve('@fontsource/noto-serif-sc/package.json')), 'files');
  return new Uint8Array(readFileSync(join(files, 'noto-serif-sc-chinese-simplified-400-normal.woff')));
}
