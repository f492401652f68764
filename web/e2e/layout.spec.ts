import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, test, type Page } from './support';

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
