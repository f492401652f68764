// The case page's 材料 tab in the real window (the test build under Xvfb, driven by WebKitWebDriver, against
// the stand-in cloud on free ports), for a case linked to a folder of 4,000 files with 100 cloud materials:
//   - open: from the click on the case's row in the case list (the page then lists the folder and loads the
//     materials), the 材料 tab chosen by the page itself as soon as it shows, until its rows are painted;
//   - switch: with everything loaded, from the click on the 材料 tab until its rows are painted.
// Medians of ROUNDS rounds after one warm-up round.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { Desktop, Session, waitFor } from '../../tests/shell-e2e/harness.mjs';
import { textPdf } from '../../tests/shell-e2e/pdf.mjs';
import { StandIn, signInThroughWindow } from '../../tests/shell-e2e/stand-in.mjs';

const ROUNDS = 5;
const FILES = 4000;
const MATERIALS = 100;
const TARGET_MS = 1500;
const EMAIL = 'bench-materials@example.cn';
const PASSWORD = 'Vemo-bench-2026';
const TITLE = '华远建设工程有限公司诉申城置业建设工程施工合同纠纷';
// A loaded machine lists 4,000 files slowly; the bench reports the time, the limit only ends a hung round.
const ROUND_LIMIT_MS = 60000;
const ROWS = FILES + MATERIALS;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const caseRow = `//table[contains(@aria-label, "案件列表")]//*[normalize-space()="${TITLE}"]`;

function makeFolder(dir) {
  const folder = join(dir, '在办案件', TITLE);
  const kinds = ['证据', '往来函件', '庭审笔录', '鉴定材料'];
  for (let n = 1; n <= FILES; n += 1) {
    const sub = join(folder, kinds[n % kinds.length], `第${Math.ceil(n / 200)}册`);
    mkdirSync(sub, { recursive: true });
    writeFileSync(join(sub, `材料${String(n).padStart(4, '0')}.${n % 3 === 0 ? 'docx' : 'pdf'}`), '案卷');
  }
  return folder;
}

async function uploadMaterials(standIn, account, matterId) {
  const queue = Array.from({ length: MATERIALS }, (_, i) => i + 1);
  const worker = async () => {
    for (let n = queue.shift(); n !== undefined; n = queue.shift()) {
      await standIn.uploadMaterial(account, matterId, `云端证据${n}.pdf`, textPdf([`Exhibit ${n}`]), 'application/pdf');
    }
  };
  await Promise.all(Array.from({ length: 4 }, worker));
}

// The page's clock from the next mousedown until the frame after the tab's heading shows every row and its
// list holds rows.
function armTimer(session) {
  return session.execute(`
    const want = '材料 · ' + arguments[0];
    window.__tab = { start: null, shown: null };
    document.addEventListener('mousedown', () => { window.__tab.start ??= performance.now(); }, { capture: true, once: true });
    const done = () => [...document.querySelectorAll('h2')].some((h) => h.textContent === want)
      && document.querySelector('[role="list"][aria-label="材料"] [role="listitem"]') !== null;
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => { window.__tab.shown = performance.now(); }));
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });`, ROWS);
}

const elapsed = (session) =>
  waitFor('the 材料 rows', () => session.execute('return window.__tab.shown !== null ? window.__tab.shown - window.__tab.start : null'), ROUND_LIMIT_MS);

async function openRound(session) {
  await session.clickElement('//button[normalize-space()="返回案件"]', 'xpath');
  await session.waitForElement('the case row', caseRow, { using: 'xpath', timeoutMs: ROUND_LIMIT_MS });
  await armTimer(session);
  // The page itself chooses the tab the moment it exists, so no WebDriver round trip counts.
  await session.execute(`
    const chooser = new MutationObserver(() => {
      const tab = document.getElementById('case-tab-files');
      if (!tab) return;
      chooser.disconnect();
      tab.click();
    });
    chooser.observe(document.body, { childList: true, subtree: true });`);
  await session.clickElement(caseRow, 'xpath');
  return elapsed(session);
}

async function switchRound(session) {
  await session.clickElement('#case-tab-overview');
  await session.painted();
  await armTimer(session);
  await session.clickElement('#case-tab-files');
  return elapsed(session);
}

async function main() {
  const standIn = await StandIn.start();
  let desktop;
  let session;
  try {
    const account = await standIn.register(EMAIL, PASSWORD);
    const { matter } = await standIn.request('POST', '/matters', { ...account, body: { title: TITLE, caseType: 'civil', role: 'plaintiff' } });
    await uploadMaterials(standIn, account, matter.id);
    desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
    desktop.answerDialog(makeFolder(desktop.dir));
    session = await Session.start(desktop);
    await session.cmd('POST', '/timeouts', { script: ROUND_LIMIT_MS });
    await signInThroughWindow(session, EMAIL, PASSWORD);
    await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "案件")]', 'xpath');
    await session.waitForElement('the case row', caseRow, { using: 'xpath', timeoutMs: ROUND_LIMIT_MS });
    await session.clickElement(caseRow, 'xpath');
    await session.waitForElement('the case menu', '//button[normalize-space()="更多操作"]', { using: 'xpath', timeoutMs: ROUND_LIMIT_MS });
    await session.clickElement('//button[normalize-space()="更多操作"]', 'xpath');
    await session.waitForElement('the link item', '//div[@role="menuitem"][normalize-space()="关联本机文件夹"]', { using: 'xpath' });
    await session.clickElement('//div[@role="menuitem"][normalize-space()="关联本机文件夹"]', 'xpath');
    await waitFor('the link toast', () => session.execute('return document.body.innerText.includes(arguments[0])', `已关联文件夹，共 ${FILES} 个文件`), ROUND_LIMIT_MS);

    const open = [];
    const switched = [];
    for (let round = 0; round <= ROUNDS; round += 1) {
      const ms = await openRound(session);
      if (round > 0) open.push(ms);
    }
    for (let round = 0; round <= ROUNDS; round += 1) {
      const ms = await switchRound(session);
      if (round > 0) switched.push(ms);
    }

    console.log(`load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}; medians of ${ROUNDS} rounds`);
    for (const [what, ms] of [
      [`材料 tab, ${FILES} files + ${MATERIALS} materials: case opened until its rows show`, median(open)],
      [`材料 tab, ${FILES} files + ${MATERIALS} materials: tab clicked until its rows show`, median(switched)],
    ]) {
      console.log(`${what.padEnd(72)} ${ms.toFixed(0).padStart(6)} ms  (target < ${TARGET_MS} ms)${ms < TARGET_MS ? '' : '  OVER'}`);
    }
  } finally {
    try {
      await session?.stop();
      await desktop?.stop();
    } finally {
      await standIn.stop();
    }
  }
}

await main();
