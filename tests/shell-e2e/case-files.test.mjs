// A case's folder and materials in the real window against the stand-in cloud: a temporary folder linked
// through the folder dialog, its files opened and revealed through the opener (recorded by the test build),
// one uploaded and recognised, a cloud-only material downloaded beside a file of the same name, and the
// folder unlinked with its files untouched.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, waitFor, stopAll } from './harness.mjs';
import { textPdf } from './pdf.mjs';
import { StandIn, openCaseInWindow, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'case-files-e2e@example.cn';
const PASSWORD = 'Vemo-files-2026';
const TITLE = '林某诉宏达商贸有限公司民间借贷纠纷';
const UPLOADED = '借条.pdf';
const TRANSFER = '转账凭证.pdf';
// Recognition runs on the stand-in beside builds on a shared machine; the tab polls every 3 s.
const RECOGNITION_LIMIT_MS = 120000;

const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;
const row = (name, place) => `//div[@role="listitem"][@aria-label="${name}"][.//*[normalize-space()="${place}"]]`;

let standIn;
let account;
let matter;
let desktop;
let session;
let folder;
let transferBytes;

function shows(what, text, timeoutMs) {
  return waitFor(what, () => session.execute('return document.body.innerText.includes(arguments[0])', text), timeoutMs);
}

async function caseMenu(item) {
  await session.clickElement(byText('button', '更多操作'), 'xpath');
  await session.waitForElement(`the menu item ${item}`, byText('div[@role="menuitem"]', item), { using: 'xpath' });
  await session.clickElement(byText('div[@role="menuitem"]', item), 'xpath');
}

before(async () => {
  standIn = await StandIn.start();
  account = await standIn.register(EMAIL, PASSWORD);
  ({ matter } = await standIn.request('POST', '/matters', { ...account, body: { title: TITLE, caseType: 'civil', role: 'plaintiff' } }));
  // Only in the cloud; the folder already holds another file of its name.
  transferBytes = textPdf(['Bank transfer receipt', 'Amount 50000 yuan']);
  await standIn.uploadMaterial(account, matter.id, TRANSFER, transferBytes, 'application/pdf');

  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  folder = join(desktop.home, '案卷', '林某借款');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, '起诉状.docx'), '起诉状');
  writeFileSync(join(folder, UPLOADED), textPdf(['IOU Lin owes 50000 yuan', 'Due 2026-06-30']));
  writeFileSync(join(folder, TRANSFER), textPdf(['Scanned copy kept by the client']));
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
});

after(() => stopAll(session, desktop, standIn));

test('linking the folder counts its files and lists them as 本机 beside the cloud-only material', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await openCaseInWindow(session, TITLE);

  desktop.answerDialog(folder);
  await caseMenu('关联本机文件夹');
  await shows('the link toast', '已关联文件夹，共 3 个文件');
  await session.clickElement('#case-tab-files');
  for (const name of ['起诉状.docx', UPLOADED, TRANSFER]) await session.waitForElement(`the 本机 row of ${name}`, row(name, '本机'), { using: 'xpath' });
  await session.waitForElement('the 云端 row', row(TRANSFER, '云端'), { using: 'xpath' });
  assert.equal(await session.execute('return document.querySelectorAll(\'[role="list"][aria-label="材料"] [role="listitem"]\').length'), 4);
  await session.saveWindowScreenshot('case-files-linked.png');
});

test('a file name opens the file and the reveal button shows it, each with its own path', async () => {
  desktop.clearRequests();
  await session.clickElement(`${row('起诉状.docx', '本机')}//button[@title="用默认应用打开"]`, 'xpath');
  await session.clickElement(`${row(UPLOADED, '本机')}//button[@aria-label="在访达中显示"]`, 'xpath');
  const requests = await waitFor('two opener requests', () => (desktop.requests().length >= 2 ? desktop.requests() : null));
  assert.deepEqual(
    requests.map((r) => [r.kind, r.path, r.reveal]),
    [
      ['open_case_path', join(folder, '起诉状.docx'), false],
      ['open_case_path', join(folder, UPLOADED), true],
    ],
  );
});

test('uploading a folder file makes its row 本机 + 云端, then recognised', async () => {
  await session.clickElement(`${row(UPLOADED, '本机')}//button[normalize-space()="上传"]`, 'xpath');
  await shows('the upload toast', `已归入案件「${UPLOADED}」，正在识别`);
  await session.waitForElement('the 本机 + 云端 row', row(UPLOADED, '本机 + 云端'), { using: 'xpath' });
  await session.waitForElement('the recognised row', `${row(UPLOADED, '本机 + 云端')}//*[normalize-space()="已解析"]`, {
    using: 'xpath',
    timeoutMs: RECOGNITION_LIMIT_MS,
  });
  await session.saveWindowScreenshot('case-files-uploaded.png');
});

test('downloading the cloud-only material beside a file of its name saves a numbered copy of the same bytes', async () => {
  const saved = join(folder, '转账凭证（1）.pdf');
  await session.clickElement(`${row(TRANSFER, '云端')}//button[normalize-space()="下载"]`, 'xpath');
  await shows('the saved toast', `已保存到 ${saved}`);
  assert.deepEqual(readFileSync(saved), transferBytes);
  assert.deepEqual(readFileSync(join(folder, TRANSFER)), textPdf(['Scanned copy kept by the client']));
  // The folder is listed again, so the saved copy is a folder file of its own.
  await session.waitForElement('the saved copy\'s row', row('转账凭证（1）.pdf', '本机'), { using: 'xpath' });
  await session.saveWindowScreenshot('case-files-downloaded.png');
});

test('unlinking leaves the folder as it was', async () => {
  const before = readdirSync(folder).sort();
  await caseMenu('取消关联文件夹');
  await session.waitForElement('the unlink confirmation', byText('button', '取消关联'), { using: 'xpath' });
  await session.saveWindowScreenshot('case-files-unlink-dialog.png');
  await session.clickElement(byText('button', '取消关联'), 'xpath');
  await shows('the unlink toast', '已取消关联文件夹，源文件夹未改动');
  assert.deepEqual(readdirSync(folder).sort(), before);
  // Without a folder only the cloud's materials are left: the uploaded one and the transfer receipt.
  await session.waitForElement('the cloud-only upload', row(UPLOADED, '云端'), { using: 'xpath' });
  assert.equal(await session.execute('return document.querySelectorAll(\'[role="list"][aria-label="材料"] [role="listitem"]\').length'), 2);
});
