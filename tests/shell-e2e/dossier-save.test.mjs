// "一键归档" in the real window: the case's PDF and image are laid out into a dossier PDF that the shell saves
// into Downloads, and a save of about 100 MB through the same command arrives byte for byte.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, waitFor, stopAll } from './harness.mjs';
import { textPdf } from './pdf.mjs';
import { StandIn, openCaseInWindow, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'dossier-e2e@example.cn';
const PASSWORD = 'Vemo-dossier-2026';
const TITLE = '张三诉李四买卖合同纠纷';
const DOSSIER = `${TITLE} · 卷宗.pdf`;
// The smallest valid PNG: one pixel.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==', 'base64');
// Laying out and saving runs beside builds on a shared machine.
const SAVE_LIMIT_MS = 120000;

const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;

let standIn;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start();
  const account = await standIn.register(EMAIL, PASSWORD);
  const { matter } = await standIn.request('POST', '/matters', { ...account, body: { title: TITLE, caseType: 'civil', role: 'plaintiff' } });
  await standIn.uploadMaterial(account, matter.id, '起诉状.pdf', textPdf(['Complaint of Zhang San', 'Claim 80000 yuan']), 'application/pdf');
  await standIn.uploadMaterial(account, matter.id, '现场照片.png', PNG, 'image/png');
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: SAVE_LIMIT_MS });
});

after(() => stopAll(session, desktop, standIn));

test('一键归档 saves the dossier into Downloads as a sound PDF', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await openCaseInWindow(session, TITLE);
  await session.clickElement('#case-tab-files');
  await session.clickElement(byText('button', '一键归档'), 'xpath');
  await session.waitForElement('both materials chosen', '//*[@role="dialog"]//*[normalize-space()="材料 · 已选 2 / 2"]', { using: 'xpath' });
  await session.clickElement(byText('button', '生成卷宗 PDF'), 'xpath');
  await waitFor('the saved toast', () => session.execute('return document.body.innerText.includes(arguments[0])', `已保存「${DOSSIER}」`), SAVE_LIMIT_MS);
  await session.saveWindowScreenshot('dossier-saved.png');

  const saved = join(desktop.home, 'Downloads', DOSSIER);
  assert.ok(existsSync(saved), `${saved} was not written`);
  assert.equal(readFileSync(saved).subarray(0, 5).toString('latin1'), '%PDF-');
  execFileSync('qpdf', ['--check', saved], { stdio: 'pipe' });
});

test('about 100 MB built in the page saves byte-identical', async () => {
  const { savedPath, sha256, err } = await session.executeAsync(`
    const done = arguments[0];
    (async () => {
      // Random bytes, so that nothing on the way can shorten them.
      const bytes = new Uint8Array(100 * 1024 * 1024 + 7);
      for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      const sha256 = [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
      // The browser's own encoder: a data: URL of the bytes.
      const dataUrl = await new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsDataURL(new Blob([bytes]));
      });
      const contentBase64 = dataUrl.slice(dataUrl.indexOf(',') + 1);
      const savedPath = await window.__VEMO_SHELL__.invoke('save_case_file', { targetDir: null, fileName: '大卷宗.pdf', contentBase64 });
      return { savedPath, sha256 };
    })().then(done, (e) => done({ err: String(e) }));`);
  assert.equal(err, undefined);
  assert.equal(savedPath, join(desktop.home, 'Downloads', '大卷宗.pdf'));
  const onDisk = createHash('sha256').update(readFileSync(savedPath)).digest('hex');
  assert.equal(onDisk, sha256);
});
