// The stand-in cloud (build/vemo-cloud) on free loopback ports with a fresh data folder, for window tests
// that need the real service: accounts registered with the outbox's code, and its API as a client.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { BUILD_DIR, waitFor } from './harness.mjs';

const READY = /^vemo-cloud api=(\S+) store=(\S+)/;
// Its first start creates the database and the signing key; a loaded machine takes seconds for that.
const START_LIMIT_MS = 30000;

export class StandIn {
  // `manifest`: the update manifest the object store serves at /desktop/latest.json; `args`: further options
  // of the program (its speech engine, say).
  static async start({ manifest, args = [] } = {}) {
    const standIn = new StandIn();
    standIn.dataDir = mkdtempSync(join(tmpdir(), 'vemo-shell-e2e-cloud-'));
    if (manifest) {
      mkdirSync(join(standIn.dataDir, 'desktop'));
      writeFileSync(join(standIn.dataDir, 'desktop', 'latest.json'), JSON.stringify(manifest));
    }
    const child = spawn(
      join(BUILD_DIR, 'vemo-cloud'),
      ['--data', standIn.dataDir, '--listen', '127.0.0.1:0', '--store-listen', '127.0.0.1:0', ...args],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    standIn.child = child;
    let stderr = '';
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    try {
      [standIn.origin, standIn.storeOrigin] = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`vemo-cloud was not ready within ${START_LIMIT_MS} ms\n${stderr}`)), START_LIMIT_MS);
        child.once('exit', (code) => {
          clearTimeout(timer);
          reject(new Error(`vemo-cloud exited with ${code}\n${stderr}`));
        });
        // Read its output for its whole life, so that outbox lines never block it.
        createInterface({ input: child.stdout }).on('line', (line) => {
          const ready = READY.exec(line);
          if (!ready) return;
          clearTimeout(timer);
          resolve([ready[1], ready[2]]);
        });
      });
    } catch (e) {
      await standIn.stop();
      throw e;
    }
    return standIn;
  }

  // One API call: the answer's JSON (null for an empty body); a failure status throws with its body.
  async request(method, path, { token, tenant, body } = {}) {
    const headers = { accept: 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    if (body !== undefined) headers['content-type'] = 'application/json';
    const url = tenant ? `${this.origin}/api/main/tenants/${tenant}${path}` : `${this.origin}${path}`;
    const response = await fetch(url, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
    const text = await response.text();
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`);
    return text === '' ? null : JSON.parse(text);
  }

  // The newest code the stand-in "mailed" to this address for this purpose.
  mailedCode(email, purpose) {
    return waitFor(`a ${purpose} code for ${email}`, () => {
      const lines = readFileSync(join(this.dataDir, 'outbox.jsonl'), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
      return lines.reverse().find((l) => l.to === email && l.purpose === purpose && l.code) ?? null;
    }, 10000);
  }

  // Registers an account with the outbox's code; answers its token and personal tenant.
  async register(email, password) {
    await this.request('POST', '/api/iam/email-verifications', { body: { email, purpose: 'registration' } });
    const { code, verificationId } = await this.mailedCode(email, 'registration');
    await this.request('POST', '/api/iam/users', { body: { email, verificationId, code, password } });
    const { token } = await this.request('POST', '/api/iam/sessions', { body: { email, method: 'password', password } });
    const [personal] = await this.request('GET', '/api/iam/users/me/tenants', { token });
    return { token, tenant: personal.id };
  }

  // Every matter of a tenant (pages of 100).
  async matters(token, tenant) {
    const all = [];
    for (let page = 1; ; page += 1) {
      const { records, total } = await this.request('GET', `/matters?current=${page}&pageSize=100`, { token, tenant });
      all.push(...records);
      if (records.length === 0 || all.length >= total) return all;
    }
  }

  // Uploads bytes as the web client does (credential, form post to the object store, confirmation) and
  // attaches the file to a matter; answers the material record.
  async uploadMaterial({ token, tenant }, matterId, filename, bytes, contentType) {
    const credential = await this.request('POST', '/files/upload-credential', { token, tenant, body: { filename, contentType, size: bytes.length } });
    const form = new FormData();
    for (const [name, value] of Object.entries(credential.upload.fields)) form.append(name, value);
    form.append('file', new Blob([bytes], { type: contentType }), filename);
    // A kept-alive connection the store has just closed fails the write (EPIPE) before any answer: that one
    // post is sent once more on a fresh connection. An answer, whatever its status, is never retried.
    const post = () => fetch(credential.upload.host, { method: 'POST', body: form });
    const posted = await post().catch((e) => (['EPIPE', 'ECONNRESET'].includes(e.cause?.code) ? post() : Promise.reject(e)));
    if (!posted.ok) throw new Error(`store post of ${filename}: ${posted.status} ${await posted.text()}`);
    await this.request('POST', `/files/${credential.file.id}/confirm`, { token, tenant });
    return this.request('POST', '/materials', { token, tenant, body: { containerType: 'matter', containerId: matterId, fileId: credential.file.id } });
  }

  async stop() {
    const child = this.child;
    if (child && child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      const force = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(force);
    }
    rmSync(this.dataDir, { recursive: true, force: true });
  }
}

// Signs in through the window's sign-in card and waits for the working frame's rail.
export async function signInThroughWindow(session, email, password) {
  await session.waitForElement('the sign-in form', 'input[type="email"]');
  await session.type('input[type="email"]', email);
  await session.type('input[type="password"]', password);
  await session.clickElement('//button[normalize-space()="登录"]', 'xpath');
  // Signing in hashes the password on the stand-in, which takes seconds on a loaded machine.
  await session.waitForElement('the rail', 'nav[aria-label="主导航"]', { timeoutMs: 60000 });
}

// Opens the case titled `title` from the rail's case list and waits for its heading.
export async function openCaseInWindow(session, title) {
  await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "案件")]', 'xpath');
  const caseRow = `//table[contains(@aria-label, "案件列表")]//*[normalize-space()="${title}"]`;
  await session.waitForElement('the case row', caseRow, { using: 'xpath' });
  await session.clickElement(caseRow, 'xpath');
  await session.waitForElement('the case heading', `//h1[normalize-space()="${title}"]`, { using: 'xpath' });
}
