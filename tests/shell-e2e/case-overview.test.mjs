// The overview's one-click scan in the real window against the stand-in cloud: a case linked to a temporary
// folder holding a Chinese PDF and a picture of Chinese text, both uploaded through the shell, recognised and
// turned into the overview, step by step; a recent file opened through the opener (recorded by the test build).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, ELEMENT, Session, waitFor, stopAll } from './harness.mjs';
import { chineseTextPdf } from './pdf.mjs';
import { StandIn, openCaseInWindow, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'case-overview-e2e@example.cn';
const PASSWORD = 'Vemo-overview-2026';
const TITLE = '林某诉宏达商贸有限公司民间借贷纠纷';
const COMPLAINT = '起诉状.pdf';
const NOTE = '借条.png';
// Recognition of the picture runs on the stand-in beside builds on a shared machine, then a generation paced
// at 3 s.
const SCAN_LIMIT_MS = 150000;

const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;

let standIn;
let account;
let matter;
let desktop;
let session;
let folder;

before(async () => {
  standIn = await StandIn.start();
  account = await standIn.register(EMAIL, PASSWORD);
  ({ matter } = await standIn.request('POST', '/matters', { ...account, body: { title: TITLE, caseType: 'civil', role: 'plaintiff' } }));
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  folder = join(desktop.home, '案卷', '林某借款');
  mkdirSync(folder, { recursive: true });
  writeFileSync(
    join(folder, COMPLAINT),
    chineseTextPdf(['民事起诉状', '原告：林某。被告：宏达商贸有限公司。', '诉讼请求：判令被告归还借款五万元及利息。']),
  );
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
  // Large, plain words drawn by the window's own engine with the system's CJK font.
  const png = await session.executeAsync(`
    const done = arguments[0];
    const canvas = document.createElement('canvas');
    canvas.width = 900;
    canvas.height = 300;
    const context = canvas.getContext('2d');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#000000';
    context.font = '600 40px "Noto Sans CJK SC", sans-serif';
    context.fillText('今欠林某借款', 60, 110);
    context.fillText('人民币伍万元整', 60, 200);
    done(canvas.toDataURL('image/png').split(',')[1]);`);
  writeFileSync(join(folder, NOTE), Buffer.from(png, 'base64'));
});

after(() => stopAll(session, desktop, standIn));

test('扫描解析 2 份材料 uploads the folder through the shell, then recognises and generates the overview', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await openCaseInWindow(session, TITLE);

  desktop.answerDialog(folder);
  await session.clickElement(byText('button', '更多操作'), 'xpath');
  await session.waitForElement('the menu item', byText('div[@role="menuitem"]', '关联本机文件夹'), { using: 'xpath' });
  await session.clickElement(byText('div[@role="menuitem"]', '关联本机文件夹'), 'xpath');
  await waitFor('the link toast', () => session.execute('return document.body.innerText.includes("已关联文件夹，共 2 个文件")'));

  // Every state the steps pass through, as drawn: some last only a moment.
  await session.execute(`
    window.__scanSteps = [];
    const record = () => {
      const steps = document.querySelector('[aria-label="扫描步骤"]');
      if (!steps) return;
      const line = [...steps.querySelectorAll('li')].map((li) => li.innerText.trim() + '=' + li.dataset.state).join(' | ');
      if (window.__scanSteps[window.__scanSteps.length - 1] !== line) window.__scanSteps.push(line);
    };
    new MutationObserver(record).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });`);
  const scan = byText('button', '扫描解析 2 份材料');
  await session.waitForElement('the scan button', scan, { using: 'xpath' });
  await session.clickElement(scan, 'xpath');
  await session.waitForElement('the overview summary', '//section[@aria-label="案情概览"]//section[@aria-label="案情摘要"]', {
    using: 'xpath',
    timeoutMs: SCAN_LIMIT_MS,
  });
  await session.saveWindowScreenshot('case-overview-scanned.png');

  const seen = await session.execute('return window.__scanSteps');
  const reached = (label) => seen.some((line) => line.split(' | ').some((step) => step.startsWith(label) && step.endsWith('=active')));
  for (const label of ['上传材料 2/2', '识别解析', '生成概览']) assert.ok(reached(label), `${label} never shown as under way: ${JSON.stringify(seen)}`);
  // In order: each step is first under way after the one before it.
  const firstActive = (index) => seen.findIndex((line) => line.split(' | ')[index].endsWith('=active'));
  assert.ok(firstActive(0) < firstActive(1) && firstActive(1) < firstActive(2), JSON.stringify(seen));

  // Each material's first sentence, as read from the PDF's text and recognised in the picture.
  const summary = (await session.execute('return document.querySelector(\'section[aria-label="案情摘要"]\').innerText')).replace(/\s+/g, '');
  for (const words of ['民事起诉状', '今欠林某借款']) assert.ok(summary.includes(words), `${words} not in ${summary}`);
  const { records } = await standIn.request('GET', `/materials?containerType=matter&containerId=${matter.id}&current=1&pageSize=100`, account);
  assert.deepEqual(records.map((r) => r.file?.filename ?? r.material.title).sort(), [COMPLAINT, NOTE].sort());
});

test('用默认应用打开 in the recent files reaches the opener with the file\'s path', async () => {
  desktop.clearRequests();
  const open = `//li[.//*[normalize-space()="${COMPLAINT}"]]//button[normalize-space()="用默认应用打开"]`;
  // The recent files stand below the overview, out of the window's view until scrolled to.
  const button = await waitFor('the recent file', () => session.find(open, 'xpath').catch(() => null));
  await session.execute('arguments[0].scrollIntoView({ block: "center" })', { [ELEMENT]: button });
  await session.waitForElement('the recent file in view', open, { using: 'xpath' });
  await session.clickElement(open, 'xpath');
  const requests = await waitFor('the opener request', () => (desktop.requests().length >= 1 ? desktop.requests() : null));
  assert.deepEqual(
    requests.map((r) => [r.kind, r.path, r.reveal]),
    [['open_case_path', join(folder, COMPLAINT), false]],
  );
});
