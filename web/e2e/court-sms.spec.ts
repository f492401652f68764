import { expect, freshAccount, signInThroughPage, signedIn, test, type Page } from './support';

// The court-SMS dialog of the 日程 view against the stand-in: a verification code is refused before any call.

const PASSWORD = 'court-sms-1';
const TITLE = '晨光贸易公司诉周某买卖合同纠纷';

async function openSmsDialog(page: Page, email: string) {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+5');
  await page.getByRole('button', { name: '解析法院短信' }).click();
  return page.getByRole('dialog', { name: '法院短信 · 解析确认' });
}

test('a text with 动态码 is refused at the paste step', async ({ page, request }) => {
  const account = await freshAccount(request, 'sms-code', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  const dialog = await openSmsDialog(page, account.email);
  const next = dialog.getByRole('button', { name: '下一步 · 选择案件' });
  await expect(next).toBeDisabled();
  await dialog.getByPlaceholder('粘贴法院 / 仲裁机构的送达短信原文').fill('【某银行】您的动态码为 552190，5 分钟内有效。');
  await next.click();
  await expect(dialog.getByText('这像是验证码短信，已忽略')).toBeVisible();
  await expect(dialog.getByText('短信属于哪个案件？')).toHaveCount(0);
});
