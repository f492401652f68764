// Times start-up from exec to the sign-in card painted, for build/vemo-desktop and for Chromium --app
// showing the same web build (served by the stand-in cloud), in one run under one Xvfb + openbox.
//
// "Painted" is read off the screen itself: Xvfb keeps its framebuffer in a file (-fbdir), which is
// polled every few milliseconds for the sign-in card's logo mark, a solid blue square that nothing
// else on the screen shows. The card and its logo are drawn in the same frame, so the first poll
// that finds the square is the first frame with the card. Both programs are measured by the same
// probe. Each round starts each program twice on one fresh home: the first launch meets empty
// caches, the second (warm) one what the first left, as a lawyer meets it every later morning.
// VEMO_BENCH_COMPARE names other builds of the desktop program (comma-separated) to measure in the
// same rounds, for a change's before and after.
import { spawn, execFileSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, readSync, readdirSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const kRounds = Number(process.env.VEMO_BENCH_ROUNDS ?? 7);
const kTargetMs = 800;
const kScreen = { width: 1920, height: 1080 };
const kWindow = { width: 1440, height: 920 };
// The logo mark's fill (#2953a8) and how many of its pixels make it "there" (the square has about 1,200).
const kLogo = { r: 0x29, g: 0x53, b: 0xa8, tolerance: 12, minPixels: 400 };
const kPollMs = 4;
const kSampleStep = 4;
const kGiveUpMs = 20_000;
const kSettleMs = 1500;
const kCloseMs = 5000;

const root = resolve(process.argv[2] ?? '.');
const desktopExe = join(root, 'build/vemo-desktop');
const cloudExe = join(root, 'build/vemo-cloud');
const webDist = join(root, 'web/dist');
const chromium = '/usr/bin/chromium';

const work = mkdtempSync(join(tmpdir(), 'vemo-bench-startup-'));
const started = [];

function startProcess(command, args, env, options = {}) {
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'ignore'], detached: true, ...options });
  started.push(child);
  return child;
}

// Ends a process group and waits (bounded) until none of its members is left.
async function endGroup(child) {
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    return;
  }
  const deadline = performance.now() + 5000;
  while (performance.now() < deadline && groupMembers(child.pid).length > 0) await sleep(20);
}

function groupMembers(pgid) {
  const members = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[2]) === pgid && fields[0] !== 'Z') members.push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  return members;
}

async function firstLine(child, pattern, what) {
  return new Promise((resolvePromise, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`no ${what} within 15 s`)), 15_000);
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(pattern);
      if (match) {
        clearTimeout(timer);
        resolvePromise(match);
      }
    });
    child.on('exit', (code) => reject(new Error(`${what}: exited with ${code}`)));
  });
}

// The screen file's pixel layout (an XWD image, 32 bits per pixel).
function screenLayout(file) {
  const header = Buffer.alloc(100);
  const fd = openSync(file, 'r');
  readSync(fd, header, 0, 100, 0);
  closeSync(fd);
  const field = (i) => header.readUInt32BE(i * 4);
  return { pixels: field(0) + field(19) * 12, bytesPerLine: field(12), littleEndian: field(7) === 0 };
}

// Counts the logo's pixels on the screen, sampling every fourth pixel of every fourth row: the probe
// shares the two timing cores with the program it watches, so it must cost little.
function logoPixels(fd, layout, buffer) {
  readSync(fd, buffer, 0, buffer.length, layout.pixels);
  let count = 0;
  for (let y = 0; y < kScreen.height; y += kSampleStep) {
    const row = y * layout.bytesPerLine;
    for (let x = 0; x < kScreen.width; x += kSampleStep) {
      const value = layout.littleEndian ? buffer.readUInt32LE(row + x * 4) : buffer.readUInt32BE(row + x * 4);
      const r = (value >>> 16) & 0xff;
      const g = (value >>> 8) & 0xff;
      const b = value & 0xff;
      if (Math.abs(r - kLogo.r) <= kLogo.tolerance && Math.abs(g - kLogo.g) <= kLogo.tolerance &&
          Math.abs(b - kLogo.b) <= kLogo.tolerance) {
        count += 1;
      }
    }
  }
  return count * kSampleStep * kSampleStep;
}

// Asks the program to end as a user's "close" would (SIGTERM), then ends whatever of its group is left.
async function stopProgram(child) {
  try {
    process.kill(child.pid, 'SIGTERM');
  } catch {
    // already gone
  }
  const deadline = performance.now() + kCloseMs;
  while (performance.now() < deadline && groupMembers(child.pid).length > 0) await sleep(20);
  await endGroup(child);
}

// Milliseconds from exec to the first frame that shows the card. The program then runs on for a
// moment (what it writes after its first paint, caches included, is written as in daily use) and
// is closed.
async function timeToCard(screenFile, layout, launch) {
  const fd = openSync(screenFile, 'r');
  const buffer = Buffer.alloc(kScreen.height * layout.bytesPerLine);
  try {
    if (logoPixels(fd, layout, buffer) >= kLogo.minPixels) throw new Error('the screen shows a logo before the start');
    const t0 = performance.now();
    const child = launch();
    try {
      while (performance.now() - t0 < kGiveUpMs) {
        if (logoPixels(fd, layout, buffer) >= kLogo.minPixels) {
          const ms = performance.now() - t0;
          await sleep(kSettleMs);
          return ms;
        }
        await sleep(kPollMs);
      }
      throw new Error(`no sign-in card within ${kGiveUpMs} ms`);
    } finally {
      await stopProgram(child);
    }
  } finally {
    closeSync(fd);
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

async function main() {
  const xvfb = startProcess('Xvfb', ['-displayfd', '3', '-screen', '0', `${kScreen.width}x${kScreen.height}x24`,
    '-nolisten', 'tcp', '-noreset', '-fbdir', work], process.env, { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolvePromise, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolvePromise(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
  const baseEnv = { ...process.env, DISPLAY: display };
  delete baseEnv.WAYLAND_DISPLAY;
  startProcess('openbox', [], baseEnv, { stdio: 'ignore' });
  for (let i = 0; i < 250; i += 1) {
    try {
      if (execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env: baseEnv, encoding: 'utf8' }).includes('window id')) break;
    } catch {
      // not up yet
    }
    await sleep(20);
  }

  const cloud = startProcess(cloudExe, ['--data', join(work, 'cloud'), '--listen', '127.0.0.1:0', '--store-listen',
    '127.0.0.1:0', '--web', webDist], baseEnv);
  const [, apiOrigin] = await firstLine(cloud, /vemo-cloud api=(\S+)/, 'the stand-in cloud');

  const screenFile = join(work, 'Xvfb_screen0');
  const layout = screenLayout(screenFile);
  const x = (kScreen.width - kWindow.width) / 2;
  const y = (kScreen.height - kWindow.height) / 2;

  // Each round gives every program a home of its own: the first launch meets it empty, the second
  // (warm) launch meets the caches and storage the first one left, as on every later morning.
  const homeEnv = (name) => {
    const home = mkdtempSync(join(work, `${name}-`));
    return { ...baseEnv, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config'),
      XDG_CACHE_HOME: join(home, 'cache') };
  };
  const desktop = (exe) => (env) => startProcess(exe, [], env, { stdio: 'ignore' });
  const programs = { 'vemo-desktop': desktop(desktopExe) };
  // Other builds of the desktop program (comma-separated), measured in the same rounds: before and after a change.
  for (const exe of (process.env.VEMO_BENCH_COMPARE ?? '').split(',').filter(Boolean)) {
    programs[`vemo-desktop ${basename(exe)}`] = desktop(resolve(exe));
  }
  programs['chromium --app'] = (env) => startProcess(chromium, ['--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${join(env.HOME, 'profile')}`, `--window-size=${kWindow.width},${kWindow.height}`,
    `--window-position=${x},${y}`, `--app=${apiOrigin}/`], env, { stdio: 'ignore' });

  const kLaunches = ['first launch (fresh home)', 'warm launch (same home, second start)'];
  const times = Object.fromEntries(kLaunches.map((launch) => [launch,
    Object.fromEntries(Object.keys(programs).map((name) => [name, []]))]));
  // One warm-up round (page cache, font cache), then rounds that alternate which program goes first.
  for (let round = 0; round <= kRounds; round += 1) {
    const names = Object.keys(programs);
    const order = round % 2 ? names.reverse() : names;
    for (const name of order) {
      const env = homeEnv(name.replace(/\W+/g, '-'));
      for (const launch of kLaunches) {
        const ms = await timeToCard(screenFile, layout, () => programs[name](env));
        if (round > 0) times[launch][name].push(ms);
        await sleep(300);
      }
    }
  }

  console.log(`load average at the end: ${loadavg().map((v) => v.toFixed(1)).join(' ')}`);
  for (const launch of kLaunches) {
    console.log(`${launch}:`);
    const browser = median(times[launch]['chromium --app']);
    for (const [name, values] of Object.entries(times[launch])) {
      const sorted = [...values].sort((a, b) => a - b);
      console.log(`  ${name.padEnd(28)} median ${median(values).toFixed(0).padStart(5)} ms   ` +
        `range ${sorted[0].toFixed(0)}-${sorted.at(-1).toFixed(0)} ms   ${(median(values) / browser).toFixed(2)}x chromium`);
    }
  }
  const warm = median(times[kLaunches[1]]['vemo-desktop']);
  console.log(`target: the warm launch under ${kTargetMs} ms: ${warm < kTargetMs ? 'met' : 'MISSED'} (${warm.toFixed(0)} ms)`);
}

try {
  await main();
} finally {
  for (const child of started.reverse()) await endGroup(child);
  rmSync(work, { recursive: true, force: true, maxRetries: 5 });
}
