// "一键归档" in the real window: the case's PDF and image are laid out into a dossier PDF that the shell saves
// into Downloads, and about 100 MB saved through the client's own save path arrives byte for byte.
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
  // The case page draws its tabs and the files tab its actions on their own time after the heading.
  await session.waitForElement('the files tab', '#case-tab-files');
  await session.clickElement('#case-tab-files');
  await session.waitForElement('一键归档', byText('button', '一键归档'), { using: 'xpath' });
  await session.clickElement(byText('button', '一键归档'), 'xpath');
  await session.waitForElement('both materials chosen', '//*[@role="dialog"]//*[normalize-space()="材料 · 已选 2 / 2"]', { using: 'xpath' });
  await session.waitForElement('生成卷宗 PDF', byText('button', '生成卷宗 PDF'), { using: 'xpath' });
  await session.clickElement(byText('button', '生成卷宗 PDF'), 'xpath');
  try {
    await waitFor('the saved toast', () => session.execute('return document.body.innerText.includes(arguments[0])', `已保存「${DOSSIER}」`), SAVE_LIMIT_MS);
  } catch (failure) {
    // What the page showed instead, for the reader of a failed run.
    await session.saveWindowScreenshot('dossier-not-saved.png');
    const shown = await session.execute('return document.body.innerText');
    throw new Error(`${failure.message}; the page showed: ${shown.replace(/\s+/g, ' ').slice(0, 1500)}`);
  }
  await session.saveWindowScreenshot('dossier-saved.png');

  const saved = join(desktop.home, 'Downloads', DOSSIER);
  assert.ok(existsSync(saved), `${saved} was not written`);
  assert.equal(readFileSync(saved).subarray(0, 5).toString('latin1'), '%PDF-');
  execFileSync('qpdf', ['--check', saved], { stdio: 'pipe' });
});

test('about 100 MB built in the page saves byte-identical', async () => {
  // The test build's page holds the client's own save path (its Base64 encoder and the shell command).
  await session.open('shell-harness.html', 'window.__VEMO_HARNESS__');
  const { value, error } = await session.harness(`
    // Random bytes, so that nothing on the way can shorten them.
    const bytes = new Uint8Array(100 * 1024 * 1024 + 7);
    for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    const sha256 = [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
    const savedPath = await harness.saveCaseFile(null, '大卷宗.pdf', new Blob([bytes], { type: 'application/pdf' }));
    return { savedPath, sha256 };`);
  assert.equal(error, undefined);
  assert.equal(value.savedPath, join(desktop.home, 'Downloads', '大卷宗.pdf'));
  const onDisk = createHash('sha256').update(readFileSync(value.savedPath)).digest('hex');
  assert.equal(onDisk, value.sha256);
});
