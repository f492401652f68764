// Update packages for window tests: this program with bytes appended (so that it differs from the installed
// copy but still runs), signed with minisign, and the manifest that offers one.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { E2E_BINARY } from './harness.mjs';

export const TEST_KEY = new URL('../fixtures/updater-test.key', import.meta.url).pathname;
export const CURRENT = '0.1.2';
export const NEXT = '0.1.3';

let signatures = 0;

// The Base64 of a minisign signature file over `file`, with the trusted comment the updater checks.
export function sign(file, secretKey, trustedComment) {
  signatures += 1;
  const signature = `${file}.${signatures}.minisig`;
  execFileSync('minisign', ['-S', '-s', secretKey, '-m', file, '-x', signature, '-t', trustedComment], {
    input: '',
    stdio: ['pipe', 'ignore', 'pipe'],
  });
  return readFileSync(signature).toString('base64');
}

// A package named `name` written into `dir`.
export function makePackage(dir, name) {
  const bytes = Buffer.concat([readFileSync(E2E_BINARY), Buffer.from(`\nvemo-desktop ${NEXT} ${name}\n`)]);
  const file = join(dir, `${name}.bin`);
  writeFileSync(file, bytes);
  return { file, bytes };
}

// The manifest offering `version` from `url`.
export function manifestOf(version, url, signature) {
  return {
    version,
    notes: `维墨 ${version}：修复若干问题`,
    pub_date: '2026-12-01T08:00:00Z',
    platforms: { 'linux-x86_64': { url, signature: signature ?? '' } },
  };
}
