import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { request as apiRequest } from '@playwright/test';
import { expect, freshAccount, screenshotsAtBothSizes, signInThroughPage, signedIn, test } from './support';
import { startStandIn } from './standIn';

// An existing interview recording (a tone with the interview as its subtitle track) uploaded under 录音 goes
// through the stand-in's processing to the review, is checked there and becomes a case.

const here = dirname(fileURLToPath(import.meta.url));
const PASSWORD = 'recording-review-1';
// Upload, decoding, transcript and extraction on the stand-in's worker, seen through the page's 3 s polling.
const PROCESSING_MS = 60_000;

function interviewFile(): string {
  const dir = join(here, 'artifacts', 'recording');
  mkdirSync(dir, { recursive: true });
  const out = join(dir, 'interview.mp4');
  execFileSync(resolve(here, '../../tests/fixtures/recordings/make-interview.sh'), [out]);
  return out;
}

test('an uploaded interview is reviewed, re-extracted only when its track changes, and created as a case', async ({ browser }) => {
  test.setTimeout(150_000);
  const file = interviewFile();
  const standIn = await startStandIn(['--speech-engine', 'tones', '--recording-segment-seconds', '6']);
  const request = await apiRequest.newContext({ baseURL: standIn.api });
  const context = await browser.newContext({ baseURL: standIn.api, locale: 'zh-CN', viewport: { width: 1440, height: 920 } });
  try {
    // The registration code is mailed into this stand-in's outbox.
    const mailbox = process.env.VEMO_E2E_DATA_DIR;
    process.env.VEMO_E2E_DATA_DIR = standIn.dataDir;
    const account = await freshAccount(request, 'recording-review', PASSWORD).finally(() => {
      process.env.VEMO_E2E_DATA_DIR = mailbox;
    });
    const page = await context.newPage();
    await page.goto('/');
    await signInThroughPage(page, account.email, PASSWORD);
    await expect(signedIn(page)).toBeVisible();
    await page.keyboard.press('Control+8');
    await expect(page.getByRole('heading', { name: '录音建案' })).toBeVisible();

    await page.getByLabel('选择录音文件').setInputFiles(file);
    await expect(page.getByRole('heading', { name: '核对并创建案件' })).toBeVisible({ timeout: PROCESSING_MS });
    const create = page.getByRole('button', { name: '创建案件' });
    await expect(create).toBeEnabled();
    await expect(page.getByRole('region', { name: '谈话记录' }).getByText('我叫王建国', { exact: false })).toBeVisible();

    // Another case type than the one the candidates were extracted for holds the button.
    const caseType = page.getByRole('combobox', { name: '案件类型' });
    const extractedType = ((await caseType.textContent()) ?? '').trim();
    await caseType.click();
    await page.getByRole('option', { name: '仲裁' }).click();
    await expect(page.getByRole('button', { name: '按新程序线重新抽取' })).toBeVisible();
    await expect(create).toBeDisabled();
    await caseType.click();
    await page.getByRole('option', { name: extractedType || '民事' }).click();
    await expect(page.getByRole('button', { name: '按新程序线重新抽取' })).toHaveCount(0);
    await expect(create).toBeEnabled();

    // A sentence plays from a blob: URL of the fetched audio, never from the store's signed address.
    const evidence = page.getByRole('button', { name: /^第 1 段 · 第 \d+ 句$/ }).first();
    await evidence.click();
    const audio = page.getByLabel('录音回放');
    await expect.poll(() => audio.evaluate((element: HTMLAudioElement) => element.currentSrc), { timeout: 15_000 }).toMatch(/^blob:/);
    await expect(evidence).toBeVisible();
    await screenshotsAtBothSizes(page, 'recording-review');

    await create.click();
    await expect(page.locator('.fui-ToastTitle').getByText(/^案件已创建，已生成 \d+ 项期限任务$/)).toBeVisible({ timeout: 20_000 });
    const [matter] = await account.matters();
    expect(matter).toBeDefined();
    await expect(page.getByRole('heading', { name: matter!.title })).toBeVisible();
  } finally {
    await context.close();
    await request.dispose();
    await standIn.stop();
  }
});
