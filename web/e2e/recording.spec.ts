import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { request as apiRequest, type APIRequestContext } from '@playwright/test';
import { expect, fakeMicrophoneLaunch, freshAccount, signInThroughPage, signedIn, test, type Page } from './support';
import { startStandIn, type StandIn } from './standIn';

// A crash-safe recording: Chromium's fake microphone plays speech-like tone bursts with pauses, the stand-in cuts
// recordings every 6 seconds, the object store fails part-way, the page is reloaded mid-recording, and the pending
// list uploads what this computer kept and finishes the recording.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts', 'recording');
const PASSWORD = 'recording-crash-1';

/** 48 kHz mono: bursts of 2 s of a sweeping, trembling tone, each followed by 1.5 s of silence, for about 40 s. */
function speechLikeWav(): string {
  mkdirSync(artifacts, { recursive: true });
  const burst = join(artifacts, 'burst.wav');
  const pause = join(artifacts, 'pause.wav');
  execFileSync('sox', ['-n', '-r', '48000', '-c', '1', '-b', '16', burst, 'synth', '2', 'sine', '220-660', 'tremolo', '5', '60', 'vol', '0.5']);
  execFileSync('sox', ['-n', '-r', '48000', '-c', '1', '-b', '16', pause, 'trim', '0', '1.5']);
  const out = join(artifacts, 'speech-like.wav');
  execFileSync('sox', [...Array.from({ length: 12 }, () => [burst, pause]).flat(), out]);
  return out;
}

const wav = speechLikeWav();
test.use({ launchOptions: fakeMicrophoneLaunch(wav) });

interface CloudSegment {
  index: number;
}
interface CloudRecordingView {
  id: string;
  status: string;
  segmentCount?: number;
  segments?: CloudSegment[];
}

let standIn: StandIn;
let request: APIRequestContext;

test.beforeAll(async () => {
  standIn = await startStandIn(['--speech-engine', 'tones', '--recording-segment-seconds', '6']);
  request = await apiRequest.newContext({ baseURL: standIn.api });
});

test.afterAll(async () => {
  await request?.dispose();
  await standIn?.stop();
});

/** A fresh account on this file's stand-in (its codes are mailed into that stand-in's outbox). */
async function accountOnStandIn(prefix: string) {
  const mailbox = process.env.VEMO_E2E_DATA_DIR;
  process.env.VEMO_E2E_DATA_DIR = standIn.dataDir;
  try {
    return await freshAccount(request, prefix, PASSWORD);
  } finally {
    process.env.VEMO_E2E_DATA_DIR = mailbox;
  }
}

/** The number of recording chunks the page keeps in IndexedDB. */
function localChunkCount(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((resolve, reject) => {
        const open = indexedDB.open('vemo-intake-recordings', 1);
        open.onerror = () => reject(new Error('the chunk database did not open'));
        open.onsuccess = () => {
          const db = open.result;
          const count = db.transaction('chunks').objectStore('chunks').count();
          count.onsuccess = () => {
            db.close();
            resolve(count.result);
          };
          count.onerror = () => reject(new Error('the chunks could not be counted'));
        };
      }),
  );
}

async function openRecordingView(page: Page) {
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+8');
  await expect(page.getByRole('heading', { name: '录音建案' })).toBeVisible();
}

test('a recording cut into segments survives failed uploads and a reload, and is finished from the pending list', async ({ browser }) => {
  test.setTimeout(180_000);
  const account = await accountOnStandIn('recording-crash');
  const recordings = async (status: string): Promise<CloudRecordingView[]> => {
    const answer = await request.get(`${account.tenant}/intake-recordings?status=${status}&current=1&pageSize=20`, { headers: account.headers });
    expect(answer.ok(), await answer.text()).toBe(true);
    return ((await answer.json()) as { records: CloudRecordingView[] }).records;
  };
  const recordingById = async (id: string): Promise<CloudRecordingView> => {
    const answer = await request.get(`${account.tenant}/intake-recordings/${id}`, { headers: account.headers });
    expect(answer.ok(), await answer.text()).toBe(true);
    return (await answer.json()) as CloudRecordingView;
  };
  const context = await browser.newContext({ baseURL: standIn.api, locale: 'zh-CN', viewport: { width: 1440, height: 920 } });
  try {
    const page = await context.newPage();
    await page.goto('/');
    await signInThroughPage(page, account.email, PASSWORD);
    await openRecordingView(page);
    await page.getByRole('button', { name: '开始录音' }).click();

    // The first segment reaches the server while the network is fine.
    let recordingId = '';
    await expect
      .poll(async () => {
        recordingId = (await recordings('recording'))[0]?.id ?? '';
        return recordingId ? ((await recordingById(recordingId)).segments ?? []).map((s) => s.index) : [];
      }, { timeout: 30_000, message: 'segment 1 never reached the stand-in' })
      .toEqual([1]);

    // Then the object store stops answering: the next segments stay on this computer.
    const storePosts = `${standIn.store}/**`;
    let refused = 0;
    await page.route(storePosts, (route) => {
      if (route.request().method() !== 'POST') return route.continue();
      refused += 1;
      return route.abort('connectionfailed');
    });
    await expect(page.getByText('第 2 段 · 上传失败', { exact: false }).first()).toBeVisible({ timeout: 30_000 });
    await expect(page.getByText('第 4 段 · 录音中')).toBeVisible({ timeout: 30_000 });
    expect(refused).toBeGreaterThan(0);
    expect(((await recordingById(recordingId)).segments ?? []).map((s) => s.index)).toEqual([1]);

    // The window goes away mid-recording; opened again, the recording waits in the pending list.
    await page.reload();
    await openRecordingView(page);
    const serverCount = (await recordingById(recordingId)).segmentCount;
    const row = page.getByText(serverCount === undefined ? '没结束' : `没结束 · ${serverCount} 段`, { exact: true });
    await expect(row).toBeVisible();
    await expect(page.getByText('本机还有没传的分片，可以补传后结束', { exact: false })).toBeVisible();

    await page.unroute(storePosts);
    await page.getByRole('button', { name: '补传并结束' }).click();

    // The segments kept locally are uploaded and the recording is finished with all three cut segments.
    await expect
      .poll(async () => {
        const recording = await recordingById(recordingId);
        return { status: recording.status === 'recording' ? 'recording' : 'finished', indexes: (recording.segments ?? []).map((s) => s.index) };
      }, { timeout: 30_000, message: 'the recording was not finished with segments 1 to 3' })
      .toEqual({ status: 'finished', indexes: [1, 2, 3] });
    expect((await recordingById(recordingId)).segmentCount).toBe(3);
    // What was uploaded is no longer kept on this computer.
    await expect.poll(() => localChunkCount(page), { message: 'chunks stayed in IndexedDB' }).toBe(0);
  } finally {
    await context.close();
  }
});
