// Drives the real desktop window: Xvfb + openbox, WebKitWebDriver, and plain W3C WebDriver calls.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, readFileSync, readdirSync, existsSync, readlinkSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { writeScreenRegionPng } from './framebuffer.mjs';

export const E2E_BINARY = process.env.VEMO_DESKTOP_E2E;
export const BUILD_DIR = process.env.VEMO_BUILD_DIR;
export const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Deadlines run on the monotonic clock: a loaded virtual machine's wall clock may step.
async function waitFor(what, probe, timeoutMs = 45000) {
  const end = performance.now() + timeoutMs;
  let last;
  while (performance.now() < end) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (e) {
      last = e;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
}

// One X server with a window manager, and a fresh home for the program. `env` adds variables to the
// environment of everything started on it.
export class Desktop {
  static async start({ env = {} } = {}) {
    const desktop = new Desktop();
    desktop.extraEnv = env;
    desktop.dir = mkdtempSync(join(tmpdir(), 'vemo-shell-e2e-'));
    for (const sub of ['home', 'data', 'config', 'cache']) mkdirSync(join(desktop.dir, sub));
    desktop.home = join(desktop.dir, 'home');
    desktop.recordFile = join(desktop.dir, 'requests.jsonl');
    desktop.dialogFile = join(desktop.dir, 'dialog-answer.txt');
    desktop.openerFailureFile = join(desktop.dir, 'opener-failure.txt');
    desktop.children = [];
    try {
      await desktop.launch();
    } catch (e) {
      await desktop.stop();
      throw e;
    }
    return desktop;
  }

  // Xvfb and the window manager; stop() cleans up whatever of it started.
  async launch() {
    const desktop = this;
    // -fbdir keeps the screen in a file, from which screenshots of the whole window are cut. -noreset:
    // by default the server resets when its last client leaves, and a probe that came and went before
    // openbox connected made openbox fail with "Failed to open the display" (about 1 start in 300).
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset', '-fbdir', desktop.dir], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    desktop.children.push(xvfb);
    const display = await new Promise((resolve, reject) => {
      let text = '';
      xvfb.stdio[3].on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) resolve(`:${text.trim()}`);
      });
      xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
    });
    desktop.display = display;
    desktop.env = {
      ...process.env,
      DISPLAY: display,
      HOME: desktop.home,
      XDG_DATA_HOME: join(desktop.dir, 'data'),
      XDG_CONFIG_HOME: join(desktop.dir, 'config'),
      XDG_CACHE_HOME: join(desktop.dir, 'cache'),
      VEMO_E2E_RECORD_FILE: desktop.recordFile,
      VEMO_E2E_DIALOG_ANSWER_FILE: desktop.dialogFile,
      VEMO_E2E_OPENER_FAILURE_FILE: desktop.openerFailureFile,
      ...desktop.extraEnv,
    };
    delete desktop.env.WAYLAND_DISPLAY;
    // A window manager that dies is reported at once with what it said, not after the whole wait.
    const openbox = spawn('openbox', [], { env: desktop.env, stdio: ['ignore', 'ignore', 'pipe'] });
    desktop.children.push(openbox);
    let openboxSaid = '';
    openbox.stderr.on('data', (chunk) => {
      openboxSaid = (openboxSaid + chunk).slice(-2000);
    });
    const wmUp = await waitFor('the window manager', () => {
      if (openbox.exitCode !== null || openbox.signalCode !== null) return 'ended';
      return desktop.x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK').includes('window id');
    });
    if (wmUp === 'ended') {
      // Its last words may still be in the pipe when the exit is seen.
      if (!openbox.stderr.closed) await Promise.race([new Promise((r) => openbox.stderr.once('close', r)), sleep(2000)]);
      throw new Error(`openbox ended (${openbox.exitCode ?? openbox.signalCode}): ${openboxSaid.trim()}`);
    }
  }

  x(tool, ...args) {
    return execFileSync(tool, args, { env: this.env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  }

  // Mapped normal top-level windows titled exactly 维墨, with their process ids. (GTK names its
  // short-lived helper windows, such as a drag-and-drop icon, after the application too.)
  windows() {
    let ids = [];
    try {
      ids = this.x('xdotool', 'search', '--onlyvisible', '--name', '^维墨$').split('\n').filter(Boolean);
    } catch {
      return [];
    }
    const windows = [];
    for (const id of ids) {
      try {
        if (/Override Redirect State:\s+yes/.test(this.x('xwininfo', '-id', id))) continue;
        windows.push({ id, pid: Number(this.x('xdotool', 'getwindowpid', id).trim()), name: this.x('xdotool', 'getwindowname', id).trim() });
      } catch {
        // gone meanwhile, or not a program's window
      }
    }
    return windows;
  }

  // The frame of a window: its outer rectangle including the window manager's decorations.
  frame(id) {
    const info = this.x('xwininfo', '-id', id);
    const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
    const extents = /=\s*(\d+), (\d+), (\d+), (\d+)/.exec(this.x('xprop', '-id', id, '_NET_FRAME_EXTENTS'));
    const [left, right, top, bottom] = extents ? extents.slice(1).map(Number) : [0, 0, 0, 0];
    const x = num('Absolute upper-left X');
    const y = num('Absolute upper-left Y');
    const width = num('Width');
    const height = num('Height');
    return { client: { x, y, width, height }, outer: { x: x - left, y: y - top, width: width + left + right, height: height + top + bottom } };
  }

  // The window's frame once it differs from `from` and two looks 250 ms apart agree (the window manager has
  // finished a move or resize).
  restingFrame(id, from) {
    return waitFor('the window to change and come to rest', async () => {
      const first = JSON.stringify(this.frame(id));
      if (first === JSON.stringify(from)) return null;
      await sleep(250);
      return first === JSON.stringify(this.frame(id)) ? this.frame(id) : null;
    });
  }

  workArea() {
    const m = /=\s*(\d+), (\d+), (\d+), (\d+)/.exec(this.x('xprop', '-root', '_NET_WORKAREA'));
    const [x, y, width, height] = m.slice(1).map(Number);
    return { x, y, width, height };
  }

  // The window with its frame, as the screen shows it.
  screenshotWindow(id, pngFile) {
    return writeScreenRegionPng(join(this.dir, 'Xvfb_screen0'), this.frame(id).outer, pngFile);
  }

  requests() {
    if (!existsSync(this.recordFile)) return [];
    return readFileSync(this.recordFile, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
  }

  clearRequests() {
    writeFileSync(this.recordFile, '');
  }

  answerDialog(path) {
    writeFileSync(this.dialogFile, path ?? '');
  }

  // The opener fails with this message until it is called again with '' (no browser on the system).
  failOpener(message) {
    writeFileSync(this.openerFailureFile, message);
  }

  spawnProgram(binary) {
    const child = spawn(binary, [], { env: this.env, stdio: ['ignore', 'ignore', 'pipe'] });
    this.children.push(child);
    return child;
  }

  // Ends everything started on this desktop, then removes its folder. Whatever runs with this desktop's
  // HOME goes first, while the X server still runs: that reaches processes outside our own tree too (a
  // restarted program in a session of its own, the WebKit helpers it starts), which would otherwise go on
  // writing into the folder while it is being removed.
  async stop() {
    let survivors = [];
    try {
      survivors = await endProcessesWithHome(this.home);
    } finally {
      await endChildren(this.children);
    }
    if (survivors.length > 0) {
      throw new Error(`still running with this desktop's home after ${SWEEP_LIMIT_MS} ms: ${survivors.map(describeProcess).join('; ')}`);
    }
    rmSync(this.dir, { recursive: true, force: true });
  }
}

// Our own children, last started first: SIGTERM, then SIGKILL after 5 s; resolves once each has exited.
async function endChildren(children) {
  const running = (child) => child.exitCode === null && child.signalCode === null;
  const alive = children.filter(running).reverse();
  for (const child of alive) child.kill('SIGTERM');
  await Promise.all(
    alive.map(
      (child) =>
        new Promise((resolve) => {
          if (!running(child)) return resolve();
          const force = setTimeout(() => child.kill('SIGKILL'), 5000);
          child.once('exit', () => {
            clearTimeout(force);
            resolve();
          });
        }),
    ),
  );
}

// How long the sweep below may take in all before it gives up and names what survived.
const SWEEP_LIMIT_MS = 30000;

// The live processes whose environment sets HOME to `home` exactly.
function processesWithHome(home) {
  const entry = Buffer.from(`\0HOME=${home}\0`);
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let environ;
    try {
      environ = readFileSync(`/proc/${name}/environ`);
    } catch {
      continue; // gone meanwhile
    }
    if (Buffer.concat([Buffer.from('\0'), environ]).includes(entry) && processAlive(Number(name))) found.push(Number(name));
  }
  return found;
}

// Ends every process that runs with `home`, scanning again until a scan finds none: a process may start
// another while it is being ended. Answers the processes still there when the time runs out.
async function endProcessesWithHome(home) {
  const end = performance.now() + SWEEP_LIMIT_MS;
  for (;;) {
    const found = processesWithHome(home);
    if (found.length === 0 || performance.now() >= end) return found;
    await Promise.all(found.map((pid) => endProcess(pid)));
  }
}

function describeProcess(pid) {
  try {
    return `${pid} ${readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').join(' ').trim()}`;
  } catch {
    return `${pid} (ended)`;
  }
}

// Whether a process exists and has not ended (a zombie has ended).
export function processAlive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

// The file a process runs, as /proc/<pid>/exe names it.
export function processExecutable(pid) {
  return readlinkSync(`/proc/${pid}/exe`);
}

// SIGTERM, then SIGKILL after 5 s, for a process that need not be our child (its end is seen in /proc).
async function endProcess(pid) {
  const signal = (name) => {
    try {
      process.kill(pid, name);
    } catch {
      // already gone
    }
  };
  if (!processAlive(pid)) return;
  signal('SIGTERM');
  const end = performance.now() + 5000;
  while (processAlive(pid) && performance.now() < end) await sleep(50);
  if (processAlive(pid)) signal('SIGKILL');
  while (processAlive(pid) && performance.now() < end + 5000) await sleep(50);
}

// A WebDriver session on the test build of the program (or `binary`, a copy of it), started by WebKitWebDriver.
export class Session {
  static async start(desktop, { binary = E2E_BINARY } = {}) {
    const session = new Session();
    session.desktop = desktop;
    session.port = await freePort();
    session.driver = spawn('/usr/bin/WebKitWebDriver', [`--port=${session.port}`], { env: desktop.env, stdio: 'ignore' });
    desktop.children.push(session.driver);
    session.base = `http://127.0.0.1:${session.port}`;
    await waitFor('WebKitWebDriver', async () => (await fetch(`${session.base}/status`)).ok);
    const created = await session.call('POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } },
      },
    });
    session.id = created.sessionId;
    await session.waitForPage('vemo://app/index.html');
    return session;
  }

  async call(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  cmd(method, path, body) {
    return this.call(method, `/session/${this.id}${path}`, body);
  }

  execute(script, ...args) {
    return this.cmd('POST', '/execute/sync', { script, args });
  }

  // The script's last argument is the callback that ends it.
  executeAsync(script, ...args) {
    return this.cmd('POST', '/execute/async', { script, args });
  }

  // invoke through the page's bridge object: {ok} or {err} (the rejection's type and value).
  invoke(name, args) {
    return this.executeAsync(
      `const [name, args, done] = arguments;
       window.__VEMO_SHELL__.invoke(name, args).then(
         (value) => done({ ok: value === undefined ? null : value }),
         (reason) => done({ err: reason, errType: typeof reason }));`,
      name,
      args,
    );
  }

  // Waits until the window shows `url`, complete, and `ready` (a script expression) holds.
  waitForPage(url, ready = 'true') {
    return waitFor(url, () => this.execute(`return document.readyState === "complete" && location.href === arguments[0] && !!(${ready})`, url));
  }

  // Loads another page of the embedded build (a path such as "shell-harness.html") and waits for it.
  async open(path, ready = 'true') {
    const url = `vemo://app/${path}`;
    await this.cmd('POST', '/url', { url });
    await this.waitForPage(url, ready);
  }

  // Runs `body`, the text of an async function, in the page with `harness` = window.__VEMO_HARNESS__ and
  // `args` = the further arguments: {value} when it returns, {error, name} (the message and the error's
  // name) when it throws.
  harness(body, ...args) {
    return this.executeAsync(
      `const args = Array.from(arguments).slice(0, -1);
       const done = arguments[arguments.length - 1];
       const harness = window.__VEMO_HARNESS__;
       (async () => { ${body} })().then(
         (value) => done({ value: value === undefined ? null : value }),
         (e) => done({ error: String(e?.message ?? e), name: e?.name ?? null }));`,
      ...args,
    );
  }

  async find(css, using = 'css selector') {
    const found = await this.cmd('POST', '/element', { using, value: css });
    return found[ELEMENT];
  }

  // The element once the page shows it with nothing over its centre (the page renders on its own time after
  // a click or a load). WebKit's own "displayed" answers false for some plainly visible controls.
  waitForElement(what, css, { using = 'css selector', timeoutMs } = {}) {
    return waitFor(what, async () => {
      const id = await this.find(css, using).catch(() => null);
      if (!id) return null;
      const shown = await this.execute(
        `const el = arguments[0];
         const r = el.getBoundingClientRect();
         if (r.width === 0 || r.height === 0) return false;
         const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
         return !!hit && (hit === el || el.contains(hit));`,
        { [ELEMENT]: id },
      );
      return shown ? id : null;
    }, timeoutMs);
  }

  // WebDriver's element click (scrolls the element into view, fails when something covers it).
  async clickElement(selector, using = 'css selector') {
    await this.cmd('POST', `/element/${await this.find(selector, using)}/click`, {});
  }

  // Types into a field as the keyboard would.
  async type(css, text) {
    await this.cmd('POST', `/element/${await this.find(css)}/value`, { text });
  }

  // Waits until the page has painted what it has just rendered.
  painted() {
    return this.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)));');
  }

  async click(css, { keys = [] } = {}) {
    const id = await this.find(css);
    const keyDown = keys.map((value) => ({ type: 'keyDown', value }));
    const keyUp = keys.map((value) => ({ type: 'keyUp', value }));
    await this.cmd('POST', '/actions', {
      actions: [
        // Ticks line up: the keys go down, the pointer moves, presses and releases, then the keys go up.
        { type: 'key', id: 'keyboard', actions: [...keyDown, ...Array(3).fill({ type: 'pause', duration: 0 }), ...keyUp] },
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            ...Array(keys.length).fill({ type: 'pause', duration: 0 }),
            { type: 'pointerMove', origin: { [ELEMENT]: id }, x: 0, y: 0 },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
            ...keys.map(() => ({ type: 'pause', duration: 0 })),
          ],
        },
      ],
    });
    await this.cmd('DELETE', '/actions');
  }

  // A real click of the X server on the centre of an element (WebDriver's synthesised non-primary
  // buttons reach the page as primary clicks).
  async xClick(css, button, { repeat = 1 } = {}) {
    this.xClickAt(await this.screenPoint(css), button, { repeat });
  }

  xClickAt([x, y], button, { repeat = 1 } = {}) {
    this.desktop.x('xdotool', 'mousemove', '--sync', String(x), String(y));
    this.desktop.x('xdotool', 'click', '--repeat', String(repeat), '--delay', '60', String(button));
  }

  // Real clicks, so that the X server's timestamps make them a double click however busy the machine.
  xDoubleClick(css) {
    return this.xClick(css, 1, { repeat: 2 });
  }

  // The screen position of an element's centre.
  async screenPoint(css) {
    const point = await this.execute(
      'const r = document.querySelector(arguments[0]).getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];',
      css,
    );
    return this.toScreen(point);
  }

  // A point of the page (CSS pixels from the view's top left) on the screen.
  toScreen([x, y]) {
    const [window] = this.desktop.windows();
    const { client } = this.desktop.frame(window.id);
    return [Math.round(client.x + x), Math.round(client.y + y)];
  }

  screenshot() {
    return this.cmd('GET', '/screenshot');
  }

  // The whole window with its frame, once painted, as build/artifacts/<name>; answers its size.
  async saveWindowScreenshot(name) {
    await this.painted();
    const dir = join(BUILD_DIR, 'artifacts');
    mkdirSync(dir, { recursive: true });
    const [window] = this.desktop.windows();
    return this.desktop.screenshotWindow(window.id, join(dir, name));
  }

  async stop() {
    try {
      await this.cmd('DELETE', '');
    } catch {
      // the program may already be gone
    }
  }
}

// Stops (or closes) each of `parts` in order, absent ones skipped, also after one fails; the first
// failure is raised once all have had their turn, so a failed stop never leaves a server running.
export async function stopAll(...parts) {
  let failure;
  for (const part of parts.filter(Boolean)) {
    try {
      await (typeof part.stop === 'function' ? part.stop() : part.close());
    } catch (error) {
      failure ??= error;
    }
  }
  if (failure) throw failure;
}

export { waitFor, sleep };
