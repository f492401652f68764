// The case list and the import review in the real window (the test build under Xvfb, driven by
// WebKitWebDriver, against the stand-in cloud on free ports):
//   - a tenant of 500 matters: from reloading the signed-in page until the case list shows its rows, and until
//     every row's case number shows;
//   - a scanned root of 2,000 case folders: from pressing the scan button until the review page shows its
//     candidates (the scan included), and one keystroke in a name field until the next frame.
// A long table renders only the rows near the visible part; it "shows its rows" when its row count
// (aria-rowcount) is all of them and the first rows are drawn.
// Medians of ROUNDS rounds after one warm-up round.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { Desktop, Session, waitFor } from '../../tests/shell-e2e/harness.mjs';
import { StandIn, signInThroughWindow } from '../../tests/shell-e2e/stand-in.mjs';

const ROUNDS = 5;
const MATTERS = 500;
const FOLDERS = 2000;
const TARGETS = { snapshot: 3000, review: 2000, keystroke: 100 };
const EMAIL = 'bench-cases@example.cn';
const PASSWORD = 'Vemo-bench-2026';
// A loaded machine renders 2,000 rows slowly; the bench reports the time, the limit only ends a hung round.
const ROUND_LIMIT_MS = 120000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function createMatters(standIn, { token, tenant }) {
  const queue = Array.from({ length: MATTERS }, (_, i) => i + 1);
  const worker = async () => {
    for (let n = queue.shift(); n !== undefined; n = queue.shift()) {
      await standIn.request('POST', '/matters', { token, tenant, body: { title: `张${n}诉李${n}买卖合同纠纷`, caseType: 'civil', role: 'plaintiff' } });
    }
  };
  await Promise.all(Array.from({ length: 8 }, worker));
}

function makeRoot(dir) {
  const root = join(dir, '在办案件');
  for (let n = 1; n <= FOLDERS; n += 1) {
    const folder = join(root, `（2024）京0105民初${10000 + n}号 王${n}诉赵${n}借款合同纠纷`);
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, '起诉状.docx'), '案卷');
  }
  return root;
}

// The table's row count: a long table renders only the rows near the visible part and gives the count of all.
const TABLE_ROWS = `const tableRows = (table) => table ? Number(table.getAttribute('aria-rowcount') ?? table.querySelectorAll('tbody tr').length + 1) - 1 : -1;`;

// Reload, open the case list as soon as the frame shows, and take the page's clock at the frame after all rows
// show (case numbers may still be loading), and at the frame after every case number shows.
async function snapshotRound(session) {
  await session.execute('location.reload()');
  await session.waitForPage('vemo://app/index.html');
  await session.execute(`
    ${TABLE_ROWS}
    const want = arguments[0];
    window.__list = { rows: null, numbers: null };
    const painted = (key) => requestAnimationFrame(() => setTimeout(() => { window.__list[key] ??= performance.now(); }));
    const observer = new MutationObserver(() => {
      const table = document.querySelector('table[aria-label$="案件列表"]');
      if (tableRows(table) !== want || !table.querySelector('tbody tr[data-index]')) return;
      if (window.__list.rows === null) painted('rows');
      if (table.querySelector('[aria-label="案号加载中"]')) return;
      observer.disconnect();
      painted('numbers');
    });
    observer.observe(document.body, { childList: true, subtree: true });`, MATTERS);
  await session.waitForElement('the rail', 'nav[aria-label="主导航"]', { timeoutMs: ROUND_LIMIT_MS });
  await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "案件")]', 'xpath');
  return waitFor('500 rows and their case numbers', () => session.execute('return window.__list.numbers !== null ? window.__list : null'), ROUND_LIMIT_MS);
}

// From pressing scan until every candidate row shows, timed by the page, then one keystroke in the first
// name field until the frame after it.
async function reviewRound(session) {
  await session.clickElement('//nav[@aria-label="主导航"]//button[normalize-space()="导入"]', 'xpath');
  const scan = await session.waitForElement('the scan button', '//button[normalize-space()="选择文件夹并扫描"]', { using: 'xpath', timeoutMs: ROUND_LIMIT_MS });
  await session.execute(`
    ${TABLE_ROWS}
    const want = arguments[0];
    window.__review = { start: null, shown: null };
    document.addEventListener('mousedown', () => { window.__review.start ??= performance.now(); }, { capture: true, once: true });
    const observer = new MutationObserver(() => {
      const table = document.querySelector('table[aria-label="案件候选"]');
      if (tableRows(table) !== want || !table.querySelector('input[aria-label="案件名称"]')) return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => { window.__review.shown = performance.now(); }));
    });
    observer.observe(document.body, { childList: true, subtree: true });`, FOLDERS);
  await session.cmd('POST', `/element/${scan}/click`, {});
  const review = await waitFor('the review page', () => session.execute('return window.__review.shown !== null ? window.__review : null'), ROUND_LIMIT_MS);

  const field = await session.find('table[aria-label="案件候选"] input[aria-label="案件名称"]');
  await session.execute(`
    const field = arguments[0];
    window.__key = null;
    field.addEventListener('keydown', () => {
      const down = performance.now();
      field.addEventListener('input', () => requestAnimationFrame(() => setTimeout(() => { window.__key = performance.now() - down; })), { once: true });
    }, { once: true });`, { 'element-6066-11e4-a52e-4f735466cecf': field });
  await session.cmd('POST', `/element/${field}/value`, { text: '甲' });
  const keystroke = await waitFor('the keystroke', () => session.execute('return window.__key'), ROUND_LIMIT_MS);
  return { review: review.shown - review.start, keystroke };
}

async function main() {
  const standIn = await StandIn.start();
  let desktop;
  let session;
  try {
    const account = await standIn.register(EMAIL, PASSWORD);
    await createMatters(standIn, account);
    desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
    const root = makeRoot(desktop.dir);
    desktop.answerDialog(root);
    session = await Session.start(desktop);
    await session.cmd('POST', '/timeouts', { script: ROUND_LIMIT_MS });
    await signInThroughWindow(session, EMAIL, PASSWORD);

    const snapshot = [];
    const numbers = [];
    for (let round = 0; round <= ROUNDS; round += 1) {
      const times = await snapshotRound(session);
      if (round > 0) {
        snapshot.push(times.rows);
        numbers.push(times.numbers);
      }
    }
    const review = [];
    const keystroke = [];
    for (let round = 0; round <= ROUNDS; round += 1) {
      await session.execute('location.reload()');
      await session.waitForPage('vemo://app/index.html');
      await session.waitForElement('the rail', 'nav[aria-label="主导航"]', { timeoutMs: ROUND_LIMIT_MS });
      const times = await reviewRound(session);
      if (round > 0) {
        review.push(times.review);
        keystroke.push(times.keystroke);
      }
    }

    const rows = [
      [`case list: reload until ${MATTERS} matters' rows show`, median(snapshot), TARGETS.snapshot],
      ['case list: reload until their case numbers show (every detail loaded)', median(numbers), null],
      [`import review: scan of ${FOLDERS} folders until every row shows`, median(review), TARGETS.review],
      ['import review: a keystroke in a name field until the next frame', median(keystroke), TARGETS.keystroke],
    ];
    console.log(`load average ${loadavg().map((l) => l.toFixed(1)).join(' ')}; medians of ${ROUNDS} rounds`);
    for (const [what, ms, target] of rows) {
      const verdict = target === null ? '(no target)' : `(target < ${target} ms)${ms < target ? '' : '  OVER'}`;
      console.log(`${what.padEnd(70)} ${ms.toFixed(0).padStart(6)} ms  ${verdict}`);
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
