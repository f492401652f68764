// The working frame in the real window against the stand-in cloud: signing in, the rail moving the
// window, the update offered at start, and screenshots at the window's two sizes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, Session, waitFor, sleep, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'frame-e2e@example.cn';
const PASSWORD = 'Vemo-frame-2026';
const OFFERED = '0.1.3';
// The page checks for an update this long after it starts.
const FIRST_CHECK_MS = 8000;
// How much later than that the offer may show: the check waits for the main loop of a machine whose cores
// are shared with other builds, and for the stand-in's answer.
const CHECK_SLACK_MS = 12000;
const RAIL = 'nav[aria-label="主导航"]';
const UPDATE_BUTTON = `${RAIL} button[aria-label="更新到 v${OFFERED} 并重新打开"]`;
// GTK's double-click time is 400 ms; a click this long after the last one starts a new click count.
const PAST_DOUBLE_CLICK_MS = 800;

let standIn;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start({
    manifest: {
      version: OFFERED,
      notes: `维墨 ${OFFERED}：修复若干问题`,
      pub_date: '2026-12-01T08:00:00Z',
      // Only offered here: nothing is downloaded, so the package need not exist.
      platforms: { 'linux-x86_64': { url: 'http://127.0.0.1:9/vemo-desktop', signature: 'dW51c2Vk' } },
    },
  });
  await standIn.register(EMAIL, PASSWORD);
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  // The page's own clock (from its navigation) when the offer first shows, seen as it is added.
  await session.execute(`
    const seen = () => document.body && document.body.textContent.includes(arguments[0]);
    window.__updateOfferSeenAt = seen() ? performance.now() : null;
    if (window.__updateOfferSeenAt === null) {
      const observer = new MutationObserver(() => {
        if (!seen()) return;
        window.__updateOfferSeenAt = performance.now();
        observer.disconnect();
      });
      observer.observe(document.documentElement, { childList: true, subtree: true, characterData: true });
    }`, `发现新版本 v${OFFERED}`);
});

after(() => stopAll(session, desktop, standIn));

function windowId() {
  const windows = desktop.windows();
  assert.equal(windows.length, 1, JSON.stringify(windows));
  return windows[0].id;
}

test('signs in with an account that exists only on the stand-in', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  const current = await session.execute(`return document.querySelector('${RAIL} [aria-current="page"]').textContent`);
  assert.equal(current, '工作台');
});

test('an offered update shows about 8 s after start, in a toast and on the rail', async () => {
  const seenAt = await waitFor('the update offer', () => session.execute('return window.__updateOfferSeenAt'), FIRST_CHECK_MS + CHECK_SLACK_MS + 10000);
  assert.ok(seenAt >= FIRST_CHECK_MS && seenAt <= FIRST_CHECK_MS + CHECK_SLACK_MS, `offer shown ${Math.round(seenAt)} ms after the page started`);
  await session.waitForElement('the rail\'s update button', UPDATE_BUTTON);
  assert.equal(await session.execute(`return document.querySelector('${UPDATE_BUTTON}').textContent`), '更新');
});

test('a double click on an empty part of the rail maximises the window, the next one restores it', async () => {
  const id = windowId();
  // The rail's free space between the views and the update button, where nothing of the page takes the press.
  const point = await session.execute(`
    const rail = document.querySelector('${RAIL}');
    const spacer = rail.querySelector(':scope > ul').nextElementSibling;
    const r = spacer.getBoundingClientRect();
    const railRect = rail.getBoundingClientRect();
    const [x, y] = [railRect.left + railRect.width / 2, r.top + r.height / 2];
    const hit = document.elementFromPoint(x, y);
    return r.height > 20 && (hit === rail || hit === spacer) ? [x, y] : null;`);
  assert.ok(point, 'the rail has free space under its views');
  const before = desktop.frame(id);
  session.xClickAt(session.toScreen(point), 1, { repeat: 2 });
  const area = desktop.workArea();
  const grown = await desktop.restingFrame(id, before);
  assert.ok(grown.client.width > before.client.width && grown.client.height > before.client.height, JSON.stringify({ before, grown }));
  assert.deepEqual([grown.outer.width, grown.outer.height], [area.width, area.height]);
  assert.match(desktop.x('xprop', '-id', id, '_NET_WM_STATE'), /_NET_WM_STATE_MAXIMIZED_VERT/);
  await session.saveWindowScreenshot('frame-window-maximised.png');

  await sleep(PAST_DOUBLE_CLICK_MS);
  session.xClickAt(session.toScreen(point), 1, { repeat: 2 });
  const restored = await desktop.restingFrame(id, grown);
  assert.deepEqual([restored.client.width, restored.client.height], [1440, 920]);
});

test('screenshots of the signed-in window at 1440×920 and 960×680', async () => {
  const id = windowId();
  assert.deepEqual([desktop.frame(id).client.width, desktop.frame(id).client.height], [1440, 920]);
  const large = await session.saveWindowScreenshot('frame-window-1440x920.png');
  assert.deepEqual(large, { width: desktop.frame(id).outer.width, height: desktop.frame(id).outer.height });

  const before = desktop.frame(id);
  desktop.x('xdotool', 'windowsize', id, '960', '680');
  const { client } = await desktop.restingFrame(id, before);
  assert.deepEqual([client.width, client.height], [960, 680]);
  await waitFor('the page to lay out at 960×680', () => session.execute('return innerWidth === 960 && innerHeight === 680'));
  // Nothing of the frame is cut off at the smallest size.
  assert.deepEqual(await session.execute('return [document.documentElement.scrollWidth, document.documentElement.scrollHeight]'), [960, 680]);
  await session.saveWindowScreenshot('frame-window-960x680.png');
});
