import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test as base, type APIRequestContext, type LaunchOptions, type Page } from '@playwright/test';
import config from '../playwright.config';

function env(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; the global setup did not run`);
  return value;
}

// The cloud listens on a port chosen at start, known only after the global setup.
export const test = base.extend({
  baseURL: async ({}, use) => {
    await use(env('VEMO_E2E_BASE_URL'));
  },
});

export { expect };
export type { Locator, Page } from '@playwright/test';

/** The suite's launch options plus a microphone that plays `wav` once, granted without asking. */
export function fakeMicrophoneLaunch(wav: string): LaunchOptions {
  const launch = config.use?.launchOptions ?? {};
  const microphone = ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream', `--use-file-for-fake-audio-capture=${wav}%noloop`];
  return { ...launch, args: [...(launch.args ?? []), ...microphone] };
}

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
export const WINDOW_SIZES = [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
];

/** Screenshots of the page as it stands at both window sizes (`{name}-{width}x{height}.png`), back at the first. */
export async function screenshotsAtBothSizes(page: Page, name: string): Promise<void> {
  mkdirSync(artifacts, { recursive: true });
  for (const size of WINDOW_SIZES) {
    await page.setViewportSize(size);
    await page.screenshot({ path: join(artifacts, `${name}-${size.width}x${size.height}.png`) });
  }
  await page.setViewportSize(WINDOW_SIZES[0]);
}

/** Checks at both window sizes that nothing sticks out of the window or scrolls sideways (see `overflowing`), back at the first. */
export async function fitsBothSizes(page: Page): Promise<void> {
  for (const size of WINDOW_SIZES) {
    await page.setViewportSize(size);
    expect(await overflowing(page), `at ${size.width}×${size.height}`).toEqual([]);
  }
  await page.setViewportSize(WINDOW_SIZES[0]);
}

/** The screenshots of `screenshotsAtBothSizes` in the light and then the dark scheme (`{name}-{scheme}-…`), back in light. */
export async function screenshotsInBothSchemes(page: Page, name: string): Promise<void> {
  for (const scheme of ['light', 'dark'] as const) {
    await page.emulateMedia({ colorScheme: scheme });
    await expect.poll(() => page.evaluate(() => document.documentElement.style.colorScheme)).toBe(scheme);
    // The controls fade to the new colours; the screenshot waits until they are there.
    await expect.poll(() => page.evaluate(() => document.getAnimations().filter((a) => a instanceof CSSTransition).length)).toBe(0);
    await screenshotsAtBothSizes(page, `${name}-${scheme}`);
  }
  await page.emulateMedia({ colorScheme: 'light' });
}

export function demoAccount(): { email: string; password: string } {
  return { email: env('VEMO_E2E_DEMO_EMAIL'), password: env('VEMO_E2E_DEMO_PASSWORD') };
}

let counter = 0;
export function uniqueEmail(prefix: string): string {
  counter += 1;
  return `${prefix}-${Date.now().toString(36)}-${counter}@example.cn`;
}

interface OutboxLine {
  to: string;
  purpose: string;
  verificationId?: string;
  code?: string;
  token?: string;
}

// The outbox lines written so far, newest first; none before the first mail.
function outboxNewestFirst(): OutboxLine[] {
  let text = '';
  try {
    text = readFileSync(join(env('VEMO_E2E_DATA_DIR'), 'outbox.jsonl'), 'utf8');
  } catch {
    return [];
  }
  return text
    .split('\n')
    .filter((l) => l.trim() !== '')
    .map((l) => JSON.parse(l) as OutboxLine)
    .reverse();
}

/** The newest code the cloud "mailed" to this address for this purpose. */
export async function mailedCode(email: string, purpose: 'registration' | 'password'): Promise<{ code: string; verificationId: string }> {
  let found: { code: string; verificationId: string } | null = null;
  await expect
    .poll(() => {
      const line = outboxNewestFirst().find((l) => l.to === email && l.purpose === purpose && l.code);
      if (line?.code && line.verificationId) found = { code: line.code, verificationId: line.verificationId };
      return found !== null;
    }, { message: `no ${purpose} code mailed to ${email}` })
    .toBe(true);
  return found!;
}

/** The token of the newest invitation the cloud "mailed" to this address. */
export async function mailedInvitation(email: string): Promise<string> {
  let token: string | null = null;
  await expect
    .poll(() => {
      token = outboxNewestFirst().find((l) => l.to === email && l.purpose === 'invitation' && l.token)?.token ?? null;
      return token !== null;
    }, { message: `no invitation mailed to ${email}` })
    .toBe(true);
  return token!;
}

/** Registers an account through the API, for tests that start from an existing account. */
export async function registerThroughApi(request: APIRequestContext, email: string, password: string): Promise<void> {
  const sent = await request.post('/api/iam/email-verifications', { data: { email, purpose: 'registration' } });
  expect(sent.ok()).toBe(true);
  const { code, verificationId } = await mailedCode(email, 'registration');
  const created = await request.post('/api/iam/users', { data: { email, verificationId, code, password } });
  expect(created.ok(), await created.text()).toBe(true);
}

export async function signInThroughPage(page: Page, email: string, password: string): Promise<void> {
  await page.getByLabel('邮箱', { exact: true }).fill(email);
  await page.getByLabel('密码', { exact: true }).fill(password);
  await page.getByRole('button', { name: '登录' }).click();
}

export const signedIn = (page: Page) => page.getByRole('navigation', { name: '主导航' });

export async function signInAsDemo(page: Page): Promise<void> {
  const demo = demoAccount();
  await page.goto('/');
  await signInThroughPage(page, demo.email, demo.password);
  await expect(signedIn(page)).toBeVisible();
}

/** Paragraphs printed into a real text PDF by the browser itself (a page of its own, closed after). */
export async function printedPdf(page: Page, paragraphs: string[]): Promise<Buffer> {
  const printer = await page.context().newPage();
  try {
    const escape = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
    await printer.setContent(`<html><body style="font-size:16px">${paragraphs.map((p) => `<p>${escape(p)}</p>`).join('')}</body></html>`);
    return await printer.pdf({ format: 'A4' });
  } finally {
    await printer.close();
  }
}

/** What sticks out of the window or scrolls sideways inside the frame; empty when nothing does. */
export async function overflowing(page: Page): Promise<string[]> {
  return page.locator('.desktop-app').evaluate((root: Element) => {
    const found: string[] = [];
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    if (document.documentElement.scrollWidth > width) found.push(`page ${document.documentElement.scrollWidth}>${width}`);
    if (document.documentElement.scrollHeight > height) found.push(`page ${document.documentElement.scrollHeight}>${height}`);
    for (const el of [root, ...root.querySelectorAll('*')]) {
      if (el instanceof SVGElement) continue;
      const box = el.getBoundingClientRect();
      if (box.width > 0 && box.right > width + 0.5) found.push(`${el.tagName.toLowerCase()}.${el.className} right ${box.right}>${width}`);
      if (el.scrollWidth > el.clientWidth && getComputedStyle(el).overflowX === 'visible') {
        found.push(`${el.tagName.toLowerCase()}.${el.className} "${(el.textContent ?? '').slice(0, 20)}" ${el.scrollWidth}>${el.clientWidth}`);
      }
    }
    return found;
  });
}

/** Settings hold who and where until their own page arrives. */
export async function openSettings(page: Page): Promise<void> {
  await page.getByRole('button', { name: '账号菜单' }).click();
  await page.getByRole('menuitem', { name: '设置…' }).click();
  await expect(page.getByRole('main', { name: '设置' })).toBeVisible();
}

/** The settings view on one of its sections, chosen in its navigation. */
export async function openSettingsSection(page: Page, title: string): Promise<void> {
  await openSettings(page);
  await page.getByRole('navigation', { name: '设置分组' }).getByRole('button', { name: title, exact: true }).click();
  await expect(page.getByRole('main', { name: '设置' }).getByRole('heading', { level: 1 })).toHaveText(title);
}

export async function signOutThroughMenu(page: Page): Promise<void> {
  await page.getByRole('button', { name: '账号菜单' }).click();
  await page.getByRole('menuitem', { name: '退出登录' }).click();
}
export const loginHeading = (page: Page) => page.getByRole('heading', { name: '维墨' });

export interface CloudMatter {
  id: string;
  title: string;
  caseType: string;
  role: string;
  caseNo?: string | null;
}

/** A fresh account (its own personal tenant, so tests never see each other's cases) and its API access. */
export async function freshAccount(request: APIRequestContext, prefix: string, password: string) {
  const email = uniqueEmail(prefix);
  await registerThroughApi(request, email, password);
  const session = await request.post('/api/iam/sessions', { data: { email, method: 'password', password } });
  expect(session.ok()).toBe(true);
  const { token } = (await session.json()) as { token: string };
  const headers = { Authorization: `Bearer ${token}` };
  const me = await request.get('/api/iam/users/me', { headers });
  const { personalTenantId } = (await me.json()) as { personalTenantId: string };
  const tenant = `/api/main/tenants/${personalTenantId}`;
  return {
    email,
    tenant,
    headers,
    async matters(): Promise<CloudMatter[]> {
      const answer = await request.get(`${tenant}/matters?current=1&pageSize=100`, { headers });
      expect(answer.ok()).toBe(true);
      return ((await answer.json()) as { records: CloudMatter[] }).records;
    },
    async createMatter(title: string, caseType: string, role: string): Promise<CloudMatter> {
      const answer = await request.post(`${tenant}/matters`, { headers, data: { title, caseType, role } });
      expect(answer.ok(), await answer.text()).toBe(true);
      return ((await answer.json()) as { matter: CloudMatter }).matter;
    },
  };
}

/** Signs in through the page and opens the tab `tab` ("tasks", "timeline", …) of the case titled `title`. */
export async function openCaseTab(page: Page, email: string, password: string, title: string, tab: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, password);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(title).click();
  await page.locator(`#case-tab-${tab}`).click();
}
