// "下载 Word" on a document page in the real window: the Word file is built in the page and saved by the
// shell into Downloads under the document's title, with a slash made an underscore, and the toast names it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, waitFor, stopAll } from './harness.mjs';
import { StandIn, openCaseInWindow, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'document-download-e2e@example.cn';
const PASSWORD = 'Vemo-document-2026';
const CASE_TITLE = '赵六诉钱七民间借贷纠纷';
const DOC_TITLE = '民间借贷起诉状/初稿';
const FILE_NAME = '民间借贷起诉状_初稿.docx';
const FACTS = '原告于二〇二四年一月向被告出借人民币十万元，被告至今未还。';
// Building the Word file and saving it runs beside builds on a shared machine.
const SAVE_LIMIT_MS = 60000;

let standIn;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start();
  const account = await standIn.register(EMAIL, PASSWORD);
  const { matter } = await standIn.request('POST', '/matters', { ...account, body: { title: CASE_TITLE, caseType: 'civil', role: 'plaintiff' } });
  // A skeleton made without drafting, then one section written by hand: no run to wait for.
  const created = await standIn.request('POST', '/documents', {
    ...account,
    body: {
      containerType: 'matter',
      containerId: matter.id,
      form: 'complaint',
      stance: 'claimant',
      title: DOC_TITLE,
      draft: { mode: 'empty' },
      idempotencyKey: crypto.randomUUID(),
    },
  });
  await standIn.request('PATCH', `/documents/${created.document.id}/sections`, {
    ...account,
    body: { version: created.document.version, sections: [{ key: 'facts', content: { text: FACTS } }] },
  });
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: SAVE_LIMIT_MS });
});

after(() => stopAll(session, desktop, standIn));

// The names of the entries of a zip file, and one entry's text.
const zipEntries = (file) => execFileSync('unzip', ['-Z1', file], { encoding: 'utf8' }).split('\n').filter(Boolean);
const zipEntryText = (file, entry) => execFileSync('unzip', ['-p', file, entry], { encoding: 'utf8' });

test('下载 Word saves the document into Downloads as a Word file and names it in the toast', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await openCaseInWindow(session, CASE_TITLE);
  await session.clickElement('#case-tab-docs');
  const docRow = `//*[@aria-label="文书列表"]//*[normalize-space()="${DOC_TITLE}"]`;
  await session.waitForElement('the document row', docRow, { using: 'xpath' });
  await session.clickElement(docRow, 'xpath');

  const page = `//section[@aria-label="${DOC_TITLE}"]`;
  await session.waitForElement('the written section', `${page}//*[normalize-space()="${FACTS}"]`, { using: 'xpath' });
  await session.clickElement(`${page}//button[@aria-label="更多操作"]`, 'xpath');
  const item = `//*[@role="menuitem"][normalize-space()="下载 Word"]`;
  await session.waitForElement('the 下载 Word item', item, { using: 'xpath' });
  await session.clickElement(item, 'xpath');
  await waitFor('the saved toast', () => session.execute('return document.body.innerText.includes(arguments[0])', `已保存「${FILE_NAME}」`), SAVE_LIMIT_MS);
  await session.saveWindowScreenshot('document-download-saved.png');

  const downloads = join(desktop.home, 'Downloads');
  const saved = join(downloads, FILE_NAME);
  assert.ok(existsSync(saved), `${saved} was not written; Downloads holds ${existsSync(downloads) ? readdirSync(downloads).join(', ') : 'nothing'}`);
  assert.deepEqual(readdirSync(downloads), [FILE_NAME], 'one file and no temporary one left beside it');
  const entries = zipEntries(saved);
  for (const part of ['[Content_Types].xml', 'word/document.xml']) assert.ok(entries.includes(part), `${part} missing from ${entries.join(', ')}`);
  const body = zipEntryText(saved, 'word/document.xml');
  assert.ok(body.includes(DOC_TITLE), 'the title is in the Word body');
  assert.ok(body.includes(FACTS), 'the written section is in the Word body');
});
