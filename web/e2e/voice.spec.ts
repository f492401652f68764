import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { request as apiRequest, type APIRequestContext, type WebSocket } from '@playwright/test';
import { expect, fakeMicrophoneLaunch, freshAccount, openCaseTab, signInThroughPage, signedIn, test, type Page } from './support';
import { startStandIn } from './standIn';

// Dictation into the task dialog's "说一段" with Chromium's fake microphone playing telephone key tones
// for "2025", which the stand-in's tones engine hears as the text "2025".

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'voice-dictation-1';
const TITLE = '北辰贸易有限公司诉王某买卖合同纠纷';
const KEYS: Record<string, [number, number]> = { '0': [941, 1336], '2': [697, 1336], '5': [770, 1336] };

/** A 48 kHz WAV: three seconds of silence (the microphone opens while it plays), each key for 200 ms with 150 ms between, then two seconds of silence. */
function keyToneWav(keys: string): string {
  const dir = join(artifacts, 'voice');
  mkdirSync(dir, { recursive: true });
  const silence = (name: string, seconds: number) => {
    const file = join(dir, name);
    execFileSync('sox', ['-n', '-r', '48000', '-c', '1', '-b', '16', file, 'trim', '0', String(seconds)]);
    return file;
  };
  const parts = [silence('lead.wav', 3)];
  for (const key of new Set(keys)) {
    const [low, high] = KEYS[key];
    // One sine a channel, then the two mixed into one.
    const pair = join(dir, `pair-${key}.wav`);
    execFileSync('sox', ['-n', '-r', '48000', '-c', '2', '-b', '16', pair, 'synth', '0.2', 'sine', String(low), 'sine', String(high)]);
    execFileSync('sox', [pair, '-c', '1', join(dir, `key-${key}.wav`), 'remix', '1v0.25,2v0.25']);
  }
  const gap = silence('gap.wav', 0.15);
  [...keys].forEach((key, i) => parts.push(...(i > 0 ? [gap] : []), join(dir, `key-${key}.wav`)));
  parts.push(silence('tail.wav', 2));
  const out = join(dir, `keys-${keys}.wav`);
  execFileSync('sox', [...parts, out]);
  return out;
}

const wav = keyToneWav('2025');
test.use({ launchOptions: fakeMicrophoneLaunch(wav) });

interface Frames {
  texts: string[];
  binary: number[];
  sockets: number;
}

function watchSpeech(page: Page): Frames {
  const frames: Frames = { texts: [], binary: [], sockets: 0 };
  page.on('websocket', (socket: WebSocket) => {
    if (!socket.url().endsWith('/api/ai/speech/stream')) return;
    frames.sockets += 1;
    socket.on('framesent', ({ payload }) => {
      if (typeof payload === 'string') frames.texts.push(payload);
      else frames.binary.push(payload.length);
    });
  });
  return frames;
}

async function openTaskDialog(page: Page, email: string) {
  await openCaseTab(page, email, PASSWORD, TITLE, 'tasks');
  await page.getByRole('button', { name: '新建任务' }).click();
  return page.getByRole('dialog', { name: '新建任务' });
}

/** A fresh account's case, its new-task dialog, and a dictation started there that the stand-in accepted. */
async function startDictation(page: Page, request: APIRequestContext, prefix: string) {
  const account = await freshAccount(request, prefix, PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  const frames = watchSpeech(page);
  const dialog = await openTaskDialog(page, account.email);
  await dialog.getByRole('button', { name: '说一段' }).click();
  const bar = dialog.locator('[data-speech-bar]');
  await expect(bar.getByRole('button', { name: '结束录音' })).toBeEnabled();
  return { frames, dialog, bar };
}

test('dictating "2025" into the task dialog fills its title with 2025, in 3,200-byte frames', async ({ page, request }) => {
  const { frames, dialog, bar } = await startDictation(page, request, 'voice');
  // Partials show in the bar as the keys are heard.
  await expect(bar.getByText('2025')).toBeVisible();
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: join(artifacts, 'voice-speech-bar.png') });
  await bar.getByRole('button', { name: '结束录音' }).click();

  const title = dialog.getByPlaceholder('如：向法院提交补充证据');
  await expect(title).toHaveValue('2025');
  const titleMark = dialog.locator('[data-voice-filled="true"]').filter({ has: page.getByPlaceholder('如：向法院提交补充证据') });
  await expect(titleMark).toHaveCount(1);
  await expect(dialog.getByText('已按语音预填，请核对后提交')).toBeVisible();

  const start = JSON.parse(frames.texts[0]) as Record<string, string>;
  expect(start).toMatchObject({ type: 'start', purpose: 'chat', language: 'zh' });
  expect(start.authorization).toMatch(/^Bearer \S+$/);
  expect(start.tenantId).toBeTruthy();
  expect(JSON.parse(frames.texts[frames.texts.length - 1])).toEqual({ type: 'finish' });
  expect(frames.binary.length).toBeGreaterThan(5);
  expect(frames.binary.slice(0, -1).every((n) => n === 3200)).toBe(true);
  const last = frames.binary[frames.binary.length - 1];
  expect(last % 2 === 0 && last > 0 && last <= 3200).toBe(true);

  // The stand-in's record of the session: only whole, even frames.
  const lines = readFileSync(join(process.env.VEMO_E2E_DATA_DIR!, 'speech-sessions.jsonl'), 'utf8').trim().split('\n');
  const record = JSON.parse(lines[lines.length - 1]) as Record<string, unknown>;
  expect(record).toMatchObject({ purpose: 'chat', oddFrames: 0, largeFrames: 0, text: '2025', frames: frames.binary.length });

  // Editing the field takes its mark away.
  await title.fill('2025 年度复核');
  await expect(titleMark).toHaveCount(0);
});

test('dictating "2025" into the chat composer and pressing send asks "2025"', async ({ page, request }) => {
  const account = await freshAccount(request, 'voice-chat', PASSWORD);
  const frames = watchSpeech(page);
  await page.goto('/');
  await signInThroughPage(page, account.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+2');
  await page.getByRole('button', { name: '语音输入' }).click();
  const bar = page.locator('[data-speech-bar]');
  await expect(bar.getByText('2025')).toBeVisible();
  const send = page.getByRole('button', { name: '发送' });
  await expect(send).toHaveAttribute('title', '结束录音并发送');
  await send.click();

  // The question went out as it was heard: the conversation is named after it.
  await expect(page.getByRole('heading', { level: 2, name: '2025' })).toBeVisible();
  await expect(page.getByRole('log', { name: '对话内容' })).toContainText('我：2025');
  await expect(page.getByRole('textbox', { name: '输入问题' })).toHaveValue('');
  expect(JSON.parse(frames.texts[0])).toMatchObject({ type: 'start', purpose: 'chat', language: 'zh' });
});

test('Escape cancels the dictation, sends cancel and keeps the dialog open', async ({ page, request }) => {
  const { frames, dialog } = await startDictation(page, request, 'voice-cancel');
  await page.keyboard.press('Escape');
  await expect(page.locator('.fui-ToastTitle').getByText('没有听清，再说一次')).toBeVisible();
  await expect.poll(() => frames.texts.map((t) => JSON.parse(t).type)).toEqual(['start', 'cancel']);
  await expect(dialog).toBeVisible();
  await expect(dialog.getByRole('button', { name: '说一段' })).toBeVisible();
});

test('Escape while a note is dictated in a case cancels the dictation and leaves the case open', async ({ page, request }) => {
  const account = await freshAccount(request, 'voice-note-cancel', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  const frames = watchSpeech(page);
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'records');
  await page.getByRole('button', { name: '语音输入便签' }).click();
  const bar = page.locator('[data-speech-bar]');
  await expect(bar.getByRole('button', { name: '结束录音' })).toBeEnabled();

  await page.keyboard.press('Escape');
  await expect(page.locator('.fui-ToastTitle').getByText('没有听清，再说一次')).toBeVisible();
  await expect.poll(() => frames.texts.map((t) => JSON.parse(t).type)).toEqual(['start', 'cancel']);
  await expect(bar).toHaveCount(0);
  await expect(page.getByRole('heading', { level: 1, name: TITLE })).toBeVisible();
  await expect(page.locator('#case-tab-records')).toHaveAttribute('aria-selected', 'true');
});

test('without a speech engine "说一段" says speech is unavailable and opens no socket', async ({ browser }) => {
  const standIn = await startStandIn();
  const request = await apiRequest.newContext({ baseURL: standIn.api });
  const context = await browser.newContext({ baseURL: standIn.api, locale: 'zh-CN' });
  try {
    // The registration code is mailed into this stand-in's outbox.
    const mailbox = process.env.VEMO_E2E_DATA_DIR;
    process.env.VEMO_E2E_DATA_DIR = standIn.dataDir;
    const account = await freshAccount(request, 'voice-off', PASSWORD).finally(() => {
      process.env.VEMO_E2E_DATA_DIR = mailbox;
    });
    await account.createMatter(TITLE, 'civil', 'plaintiff');
    const page = await context.newPage();
    const frames = watchSpeech(page);
    const dialog = await openTaskDialog(page, account.email);
    await dialog.getByRole('button', { name: '说一段' }).click();
    await expect(page.locator('.fui-ToastTitle').getByText('语音识别暂不可用，请改用文字输入')).toBeVisible();
    await expect(dialog.getByRole('button', { name: '说一段' })).toBeVisible();
    expect(frames.sockets).toBe(0);
  } finally {
    await context.close();
    await request.dispose();
    await standIn.stop();
  }
});
