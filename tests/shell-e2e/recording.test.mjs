// Recording intake in the real window: WebKit's recorder on the mock microphone uploads its segments to the
// stand-in, and an existing recording with a subtitle track, uploaded through "上传已有录音", reaches the
// review page, where a transcript sentence plays from a blob: address (the policy admits no other media).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Desktop, Session, waitFor, sleep, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'recording-e2e@example.cn';
const PASSWORD = 'Vemo-recording-2026';
const SEGMENT_SECONDS = 6;
// A little more than one segment's length.
const RECORD_MS = 7000;
// Uploading, transcribing and extracting run on the stand-in's job worker beside builds on a shared machine.
const PROCESSING_LIMIT_MS = 120000;
// Fetching the segment's audio through the shell and starting playback.
const PLAYBACK_LIMIT_MS = 30000;
const MAKE_INTERVIEW = fileURLToPath(new URL('../fixtures/recordings/make-interview.sh', import.meta.url));

const INTERVIEW_CUES = fileURLToPath(new URL('../fixtures/recordings/interview.srt', import.meta.url));
// A sentence of the interview, and where its subtitle cue begins.
const SENTENCE = '2024年3月15日前全部还清';

function cueSeconds(text) {
  const block = readFileSync(INTERVIEW_CUES, 'utf8').split(/\r?\n\r?\n/).find((b) => b.includes(text));
  const [, h, m, s, ms] = /(\d+):(\d{2}):(\d{2})[,.](\d{3})\s*-->/.exec(block);
  return Number(h) * 3600 + Number(m) * 60 + Number(s) + Number(ms) / 1000;
}

const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;

let standIn;
let account;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start({ args: ['--speech-engine', 'tones', '--recording-segment-seconds', String(SEGMENT_SECONDS)] });
  account = await standIn.register(EMAIL, PASSWORD);
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
  await signInThroughWindow(session, EMAIL, PASSWORD);
});

after(() => stopAll(session, desktop, standIn));

const main = (path) => standIn.request('GET', path, account);

async function recordings(status) {
  const { records } = await main(`/intake-recordings?status=${status}&current=1&pageSize=20`);
  return records;
}

// The recording once it is finished (every segment registered and the count agreed).
function finishedRecording() {
  return waitFor(
    'the recording to be finished',
    async () => {
      for (const next of ['processing', 'ready', 'failed']) {
        const [found] = await recordings(next);
        if (found) return found;
      }
      return null;
    },
    PROCESSING_LIMIT_MS,
  );
}

// ffprobe's view of a stored object: its duration and its streams' kinds.
function probe(file) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration:stream=codec_type,codec_name', '-of', 'json', file], {
    encoding: 'utf8',
    timeout: 30000,
  });
  const { format, streams } = JSON.parse(out);
  return { duration: Number(format.duration), streams };
}

async function openRecordingView() {
  await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "录音")]', 'xpath');
  await session.waitForElement('开始录音', byText('button', '开始录音'), { using: 'xpath' });
}

async function showsText(text) {
  return session.execute('return document.body.innerText.includes(arguments[0])', text);
}

test('a 7-second recording from the mock microphone uploads segments that ffprobe reads', async (t) => {
  await openRecordingView();
  await session.saveWindowScreenshot('recording-start.png');
  await session.clickElement(byText('button', '开始录音'), 'xpath');
  // The session page: the stand-in's recording exists and the recorder runs.
  await session.waitForElement('the session page', byText('button', '结束录音'), { using: 'xpath', timeoutMs: 30000 });
  await waitFor('the recording on the stand-in', async () => (await recordings('recording')).length === 1, 10000);
  const began = performance.now();
  await sleep(RECORD_MS / 2);
  await session.saveWindowScreenshot('recording-session.png');
  await sleep(Math.max(0, RECORD_MS - (performance.now() - began)));
  await session.clickElement(byText('button', '结束录音'), 'xpath');

  const recording = await finishedRecording();
  assert.ok(recording.segments.length >= 1, 'no segment registered');
  assert.equal(recording.segmentCount, recording.segments.length);
  const formats = [];
  for (const segment of recording.segments) {
    // WebKitGTK on GStreamer 1.22 records MP4 (AAC) only.
    const file = await main(`/files/${segment.fileId}`);
    const stored = join(standIn.dataDir, 'objects', segment.fileId);
    assert.ok(existsSync(stored), `segment ${segment.index} is not in the object store`);
    const { duration, streams } = probe(stored);
    assert.ok(duration > 0, `segment ${segment.index} lasts ${duration} s`);
    assert.deepEqual(
      streams.map((s) => s.codec_type),
      ['audio'],
      `segment ${segment.index} has the streams ${JSON.stringify(streams)}`,
    );
    formats.push(`${file.filename} ${file.contentType} ${streams[0].codec_name} ${duration.toFixed(1)} s`);
    assert.match(file.filename, /^rec-[0-9a-f]{8}-\d{2}\.mp4$/);
    assert.match(file.contentType, /^audio\/mp4/);
  }
  t.diagnostic(`segments: ${formats.join('; ')}`);
});

test('an uploaded interview with subtitles reaches the review, where a sentence plays from a blob: address', async () => {
  const interview = join(desktop.dir, '客户访谈 2025.mp4');
  execFileSync('bash', [MAKE_INTERVIEW, interview], { stdio: 'pipe', timeout: 60000 });
  // A fresh page: the engine's store (and any recording it still shows) lives as long as the page.
  await session.cmd('POST', '/refresh', {});
  await session.waitForPage('vemo://app/index.html');
  await session.waitForElement('the rail', 'nav[aria-label="主导航"]', { timeoutMs: 60000 });
  await openRecordingView();
  // "上传已有录音" opens the file picker of this input; WebDriver hands it the file directly.
  await session.type('input[type="file"][aria-label="选择录音文件"]', interview);
  try {
    await session.waitForElement('the review page', byText('*', '核对并创建案件'), { using: 'xpath', timeoutMs: PROCESSING_LIMIT_MS });
  } catch (failure) {
    await session.saveWindowScreenshot('recording-review-missing.png');
    const shown = await session.execute('return document.body.innerText');
    throw new Error(`${failure.message}; the page showed: ${shown.replace(/\s+/g, ' ').slice(0, 1500)}`);
  }
  await session.saveWindowScreenshot('recording-review.png');

  const sentence = `//button[contains(normalize-space(), "${SENTENCE}")]`;
  await session.waitForElement('a transcript sentence', sentence, { using: 'xpath' });
  await session.clickElement(sentence, 'xpath');
  const player = () =>
    session.execute('const a = document.querySelector("audio"); return a && { src: a.currentSrc, paused: a.paused, time: a.currentTime, error: a.error && a.error.code };');
  const started = await waitFor(
    'the sentence to play (or the player to fail)',
    async () => {
      const audio = await player();
      return audio && (audio.error || (!audio.paused && audio.time >= cueSeconds(SENTENCE))) ? audio : null;
    },
    PLAYBACK_LIMIT_MS,
  );
  assert.equal(started.error, null, 'the player failed');
  assert.match(started.src, /^blob:/);
  // Playing, not just sought: the clock moves on.
  await waitFor("the player's clock to move", async () => {
    const audio = await player();
    return audio.time > started.time + 0.25;
  }, PLAYBACK_LIMIT_MS);
});
