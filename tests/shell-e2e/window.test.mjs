// The real window: size, minimum size, centring, title, drag regions and a second start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, Session, waitFor, sleep, stopAll } from './harness.mjs';

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = await Session.start(desktop);
});

after(() => stopAll(session, desktop));

// GTK's double-click time is 400 ms; a click this long after the last one starts a new click count.
const PAST_DOUBLE_CLICK_MS = 800;

// For a change that must not happen: `probe` holds at every look for `ms` (it would come from the window
// manager, which acts on its own time).
async function holdsThroughout(what, probe, ms) {
  const end = performance.now() + ms;
  do {
    assert.ok(probe(), what);
    await sleep(50);
  } while (performance.now() < end);
  assert.ok(probe(), what);
}

function only(windows) {
  assert.equal(windows.length, 1, `expected one window, found ${JSON.stringify(windows)}`);
  return windows[0];
}

test('opens titled 维墨 at 1440×920 with its frame centred in the work area', () => {
  const window = only(desktop.windows());
  assert.equal(window.name, '维墨');
  const { client, outer } = desktop.frame(window.id);
  assert.deepEqual([client.width, client.height], [1440, 920]);
  const area = desktop.workArea();
  assert.ok(Math.abs(outer.x + outer.width / 2 - (area.x + area.width / 2)) <= 1, JSON.stringify({ outer, area }));
  assert.ok(Math.abs(outer.y + outer.height / 2 - (area.y + area.height / 2)) <= 1, JSON.stringify({ outer, area }));
});

test('a double click on a drag region maximises to the work area and the next one restores 1440×920', async () => {
  await session.execute(`
    for (const [id, marked] of [['drag-strip', true], ['plain-strip', false]]) {
      const strip = document.createElement('div');
      strip.id = id;
      if (marked) strip.setAttribute('data-vemo-drag-region', '');
      strip.dataset.doubleClicks = '0';
      strip.addEventListener('dblclick', () => { strip.dataset.doubleClicks = String(Number(strip.dataset.doubleClicks) + 1); });
      strip.style.cssText = 'position:fixed;left:0;width:400px;height:40px;z-index:99999;background:#ccd;top:' + (marked ? '0' : '60px');
      document.body.appendChild(strip);
    }`);
  const { id } = only(desktop.windows());
  const size = () => desktop.frame(id);

  // An unmarked element is the page's own: nothing happens to the window.
  await session.xDoubleClick('#plain-strip');
  await waitFor('the double click to reach the page', () => session.execute("return document.getElementById('plain-strip').dataset.doubleClicks === '1'"));
  await holdsThroughout('the window keeps 1440×920', () => size().client.width === 1440 && size().client.height === 920, 300);

  // So that the next two clicks do not count as a third and fourth.
  await sleep(PAST_DOUBLE_CLICK_MS);
  await session.xDoubleClick('#drag-strip');
  const area = desktop.workArea();
  await waitFor('the maximised window', () => {
    const { outer } = size();
    return outer.width === area.width && outer.height === area.height;
  });
  assert.match(desktop.x('xprop', '-id', id, '_NET_WM_STATE'), /_NET_WM_STATE_MAXIMIZED_VERT/);

  await sleep(PAST_DOUBLE_CLICK_MS);
  await session.xDoubleClick('#drag-strip');
  await waitFor('the restored window', () => {
    const { client } = size();
    return client.width === 1440 && client.height === 920;
  });
});

test('pressing on a drag region and moving the pointer moves the window; elsewhere it does not', async () => {
  const { id } = only(desktop.windows());
  // A real pointer of the X server: the window manager moves the window only while a button is held.
  // Answers the frame before the drag.
  const drag = async (css) => {
    // A selection left by the double clicks above would turn the press into dragging that text.
    await session.execute('getSelection().removeAllRanges()');
    const start = desktop.frame(id);
    const [x, y] = await session.screenPoint(css);
    desktop.x('xdotool', 'mousemove', '--sync', String(x), String(y));
    desktop.x('xdotool', 'mousedown', '1');
    for (let step = 1; step <= 10; step += 1) {
      desktop.x('xdotool', 'mousemove', '--sync', String(x + step * 12), String(y + step * 6));
      // A hand's pace: the window manager follows a drag from one motion event to the next.
      await sleep(30);
    }
    desktop.x('xdotool', 'mouseup', '1');
    // The page has handled the press, the moves and the release before it answers this.
    await session.invoke('app.version', {});
    return start;
  };
  const unmoved = await drag('#plain-strip');
  await holdsThroughout('the window stays where it was', () => JSON.stringify(desktop.frame(id).outer) === JSON.stringify(unmoved.outer), 300);
  const start = await drag('#drag-strip');
  const end = await desktop.restingFrame(id, start);
  const [dx, dy] = [end.outer.x - start.outer.x, end.outer.y - start.outer.y];
  assert.ok(dx >= 90 && dx <= 120 && dy >= 40 && dy <= 60, `moved by ${dx},${dy}`);
});

test('the window cannot be made smaller than 960×680', async () => {
  const { id } = only(desktop.windows());
  const original = desktop.frame(id);
  desktop.x('xdotool', 'windowsize', id, '500', '400');
  const { client } = await desktop.restingFrame(id, original);
  assert.deepEqual([client.width, client.height], [960, 680]);
});

test('a second start opens a second process with its own window', async () => {
  const second = await Desktop.start();
  try {
    const first = second.spawnProgram(process.env.VEMO_DESKTOP);
    await waitFor('the first window', () => second.windows().length === 1);
    const again = second.spawnProgram(process.env.VEMO_DESKTOP);
    const windows = await waitFor('two windows', () => (second.windows().length === 2 ? second.windows() : null));
    assert.deepEqual(windows.map((w) => w.pid).sort(), [first.pid, again.pid].sort());
    assert.deepEqual(windows.map((w) => w.name), ['维墨', '维墨']);
    assert.equal(first.exitCode, null);
    assert.equal(again.exitCode, null);
  } finally {
    await second.stop();
  }
});
