// The real window: size, minimum size, centring, title, drag regions and a second start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, Session, waitFor, sleep } from './harness.mjs';

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = await Session.start(desktop);
});

after(async () => {
  await session?.stop();
  await desktop?.stop();
});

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
      strip.style.cssText = 'position:fixed;left:0;width:400px;height:40px;z-index:99999;background:#ccd;top:' + (marked ? '0' : '60px');
      document.body.appendChild(strip);
    }`);
  const { id } = only(desktop.windows());
  const size = () => desktop.frame(id);

  // An unmarked element is the page's own: nothing happens to the window.
  await session.xDoubleClick('#plain-strip');
  await session.invoke('app.version', {});
  await sleep(300);
  assert.deepEqual([size().client.width, size().client.height], [1440, 920]);

  await sleep(800);
  await session.xDoubleClick('#drag-strip');
  const area = desktop.workArea();
  await waitFor('the maximised window', () => {
    const { outer } = size();
    return outer.width === area.width && outer.height === area.height;
  });
  assert.match(desktop.x('xprop', '-id', id, '_NET_WM_STATE'), /_NET_WM_STATE_MAXIMIZED_VERT/);

  // Past the double-click time, so that the next two clicks do not count as a third and fourth.
  await sleep(800);
  await session.xDoubleClick('#drag-strip');
  await waitFor('the restored window', () => {
    const { client } = size();
    return client.width === 1440 && client.height === 920;
  });
});

test('pressing on a drag region and moving the pointer moves the window; elsewhere it does not', async () => {
  const { id } = only(desktop.windows());
  // A real pointer of the X server: the window manager moves the window only while a button is held.
  const drag = async (css) => {
    // A selection left by the double clicks above would turn the press into dragging that text.
    await session.execute('getSelection().removeAllRanges()');
    const start = desktop.frame(id);
    const [x, y] = await session.screenPoint(css);
    desktop.x('xdotool', 'mousemove', '--sync', String(x), String(y));
    desktop.x('xdotool', 'mousedown', '1');
    for (let step = 1; step <= 10; step += 1) {
      desktop.x('xdotool', 'mousemove', '--sync', String(x + step * 12), String(y + step * 6));
      await sleep(30);
    }
    desktop.x('xdotool', 'mouseup', '1');
    await session.invoke('app.version', {});
    await sleep(300);
    const end = desktop.frame(id);
    return [end.outer.x - start.outer.x, end.outer.y - start.outer.y];
  };
  assert.deepEqual(await drag('#plain-strip'), [0, 0]);
  const [dx, dy] = await drag('#drag-strip');
  assert.ok(dx >= 90 && dx <= 120 && dy >= 40 && dy <= 60, `moved by ${dx},${dy}`);
});

test('the window cannot be made smaller than 960×680', async () => {
  const { id } = only(desktop.windows());
  desktop.x('xdotool', 'windowsize', id, '500', '400');
  await waitFor('the resize to settle', () => desktop.frame(id).client.width !== 1440);
  await sleep(300);
  const { client } = desktop.frame(id);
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
