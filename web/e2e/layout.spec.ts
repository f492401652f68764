import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, loginHeading, mailedCode, registerThroughApi, test, uniqueEmail, type Locator, type Page } from './support';

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');

async function overflowingElements(page: Page): Promise<string[]> {
  return page.locator('.sign-in-card').evaluate((card: Element) => {
    const found: string[] = [];
    for (const el of [card, ...card.querySelectorAll('*')]) {
      if (el instanceof SVGElement) continue;
      if (el.scrollWidth > el.clientWidth) {
        found.push(`${el.tagName.toLowerCase()}.${el.className} "${(el.textContent ?? '').slice(0, 20)}" ${el.scrollWidth}>${el.clientWidth}`);
      }
    }
    return found;
  });
}

const pages: [string, (page: Page) => Promise<void>][] = [
  ['login', async () => {}],
  ['register', async (page) => page.getByRole('button', { name: '没有账号？邮箱注册' }).click()],
  ['reset', async (page) => page.getByRole('button', { name: '忘记密码？' }).click()],
];

for (const size of [
  { width: 960, height: 680 },
  { width: 1440, height: 920 },
]) {
  for (const [name, open] of pages) {
    test(`the ${name} card does not overflow at ${size.width}×${size.height}`, async ({ page }) => {
      await page.setViewportSize(size);
      await page.goto('/');
      await open(page);
      await expect(page.locator('.sign-in-card')).toBeVisible();
      expect(await overflowingElements(page)).toEqual([]);
    });
  }
}

for (const scheme of ['light', 'dark'] as const) {
  test(`screenshots of sign-in and registration, ${scheme}`, async ({ page }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.emulateMedia({ colorScheme: scheme });
    await page.goto('/');
    await expect(page.locator('.sign-in-card')).toBeVisible();
    expect(await page.evaluate(() => document.documentElement.style.colorScheme)).toBe(scheme);
    await page.screenshot({ path: join(artifacts, `sign-in-${scheme}.png`) });
    await page.getByRole('button', { name: '没有账号？邮箱注册' }).click();
    await expect(page.getByRole('heading', { name: '注册维墨' })).toBeVisible();
    await page.screenshot({ path: join(artifacts, `register-${scheme}.png`) });
  });
}

// The centre of the field hits the field itself: nothing, such as a layer behind a toast, lies over it.
async function hitsItself(field: Locator): Promise<boolean> {
  return field.evaluate((el: Element) => {
    const box = el.getBoundingClientRect();
    const hit = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
    return hit !== null && (hit === el || el.contains(hit));
  });
}

const shownToast = (page: Page, text: string) => page.locator('.fui-Toast').filter({ hasText: text });

const toastSizes = [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
];

for (const size of toastSizes) {
  const label = `${size.width}x${size.height}`;

  test(`registration stays usable while a toast shows, ${label}`, async ({ page }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.setViewportSize(size);
    await page.goto('/');
    await page.getByRole('button', { name: '没有账号？邮箱注册' }).click();
    const email = page.getByLabel('邮箱', { exact: true });
    await email.fill(uniqueEmail('toast'));
    await page.getByRole('button', { name: '发送验证码' }).click();
    await expect(shownToast(page, '验证码已发送，请查收邮件')).toBeVisible();

    expect(await hitsItself(email)).toBe(true);
    const code = page.getByPlaceholder('邮件里的 6 位验证码');
    expect(await hitsItself(code)).toBe(true);
    await code.fill('123456');
    await expect(code).toHaveValue('123456');
    await page.screenshot({ path: join(artifacts, `register-toast-${label}.png`), animations: 'disabled' });
  });

  test(`the login page stays usable under the toast of a finished reset, ${label}`, async ({ page, request }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.setViewportSize(size);
    const address = uniqueEmail('toast-reset');
    await registerThroughApi(request, address, 'old-password-1');
    await page.goto('/');
    await page.getByLabel('邮箱', { exact: true }).fill(address);
    await page.getByRole('button', { name: '忘记密码？' }).click();
    await page.getByRole('button', { name: '发送验证码' }).click();
    const { code } = await mailedCode(address, 'password');
    await page.getByPlaceholder('邮件里的 6 位验证码').fill(code);
    await page.getByLabel('新密码（至少 8 位）').fill('new-password-2');
    await page.getByLabel('确认新密码').fill('new-password-2');
    await page.getByRole('button', { name: '重设密码' }).click();
    await expect(shownToast(page, '密码已重设，请用新密码登录')).toBeVisible();
    await expect(loginHeading(page)).toBeVisible();

    const email = page.getByLabel('邮箱', { exact: true });
    expect(await hitsItself(email)).toBe(true);
    const password = page.getByLabel('密码', { exact: true });
    expect(await hitsItself(password)).toBe(true);
    await password.fill('new-password-2');
    await expect(page.getByRole('button', { name: '登录' })).toBeEnabled();
    await page.screenshot({ path: join(artifacts, `sign-in-toast-${label}.png`), animations: 'disabled' });
  });
}
