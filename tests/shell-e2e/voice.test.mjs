// Dictation in the real window: WebKit's mock microphone (the test build turns its mock capture devices on)
// feeds the chat composer's "语音输入" through the shell's speech socket to the stand-in's tones engine.
// The mock's tone is no telephone key, so nothing is heard; what matters is that the audio went out whole.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, waitFor, sleep, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'voice-e2e@example.cn';
const PASSWORD = 'Vemo-voice-2026';
const FRAME_BYTES = 3200; // 100 ms of 16 kHz 16-bit mono
// Long enough for a few dozen frames once the socket is ready, and short: the stand-in ends a session that
// gets no audio for 15 s, which a machine loaded to a standstill can bring about.
const LISTEN_MS = 2000;
// The stand-in answers a finish at once; the client gives up after 25 s of its own.
const RESULT_LIMIT_MS = 40000;

const STOP = '[data-speech-bar] button[aria-label="结束录音"]';

let standIn;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start({ args: ['--speech-engine', 'tones'] });
  await standIn.register(EMAIL, PASSWORD);
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
});

after(() => stopAll(session, desktop, standIn));

function speechSessions() {
  const file = join(standIn.dataDir, 'speech-sessions.jsonl');
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

test('a dictation from the mock microphone ends with "没有听清，再说一次" after whole 3,200-byte frames', async (t) => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "AI 问答")]', 'xpath');
  await session.waitForElement('语音输入', 'button[aria-label="语音输入"]');
  // Toasts go away on their own: every title shown from here on is kept.
  await session.execute(`
    window.__toasts = [];
    const seen = () => document.querySelectorAll('.fui-ToastTitle').forEach((t) => {
      if (!window.__toasts.includes(t.textContent)) window.__toasts.push(t.textContent);
    });
    new MutationObserver(seen).observe(document.body, { subtree: true, childList: true, characterData: true });`);
  await session.clickElement('button[aria-label="语音输入"]');
  // The stop button is enabled once the microphone is open and the stand-in said ready.
  await waitFor('the dictation to listen', () => session.execute('const b = document.querySelector(arguments[0]); return !!b && !b.disabled', STOP), 30000);
  const listening = performance.now();
  await sleep(LISTEN_MS);
  const stillListening = await session.execute('const b = document.querySelector(arguments[0]); return !!b && !b.disabled', STOP);
  if (!stillListening) await session.saveWindowScreenshot('voice-dictation-ended.png');
  assert.ok(stillListening, `the dictation ended by itself; toasts ${JSON.stringify(await session.execute('return window.__toasts'))}, sessions ${JSON.stringify(speechSessions())}`);
  await session.clickElement(STOP);
  const listenedMs = performance.now() - listening;

  const toasts = await waitFor('a toast', () => session.execute('return window.__toasts.length > 0 && window.__toasts'), RESULT_LIMIT_MS);
  assert.deepEqual(toasts, ['没有听清，再说一次']);
  const bar = await session.execute('return !!document.querySelector("[data-speech-bar]")');
  assert.equal(bar, false, 'the speech bar is still shown');

  const [record] = speechSessions();
  assert.ok(record, 'the stand-in recorded no speech session');
  assert.equal(speechSessions().length, 1);
  assert.equal(record.purpose, 'chat');
  assert.equal(record.text, '');
  assert.equal(record.oddFrames, 0);
  assert.equal(record.largeFrames, 0);
  assert.ok(record.frames >= 10, `only ${record.frames} frames in ${Math.round(listenedMs)} ms`);
  // Every frame but the last is whole; the last carries what was left when the dictation stopped.
  assert.equal(record.bytes % 2, 0);
  assert.ok(record.bytes > (record.frames - 1) * FRAME_BYTES && record.bytes <= record.frames * FRAME_BYTES, `${record.bytes} bytes in ${record.frames} frames`);
  // 16 kHz: about 32,000 bytes a second of listening (audio before the stand-in was ready is dropped, and
  // the microphone may open late on a busy machine); a rate left at 44.1 or 48 kHz would be ~3 times that.
  const perSecond = record.bytes / (listenedMs / 1000);
  t.diagnostic(`${record.frames} frames, ${record.bytes} bytes in ${Math.round(listenedMs)} ms: ${Math.round(perSecond)} bytes a second`);
  assert.ok(perSecond > 16000 && perSecond < 48000, `${Math.round(perSecond)} bytes a second`);
});
