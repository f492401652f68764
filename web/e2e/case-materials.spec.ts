import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, freshAccount, overflowing, signInThroughPage, signedIn, test, type Page } from './support';

// The case page's 材料 tab in a plain browser: the demonstration folder of a case imported from the
// demonstration scan. The desktop program's folder and the cloud's materials have tests of their own.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'case-materials-1';
const PROPERTY = '青禾物业服务有限公司诉李某物业服务合同纠纷';
const LABOUR = '周某与远帆网络科技有限公司劳动争议';
const DEMO_FILES = ['起诉状.docx', '证据目录.pdf', '物业服务合同.pdf'];
const SIZES = [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
];

// The plain browser's registrations live in page memory, so the import and the case page share one page load.
async function importDemonstrationCases(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+7');
  await page.getByRole('button', { name: '选择文件夹并扫描' }).click();
  await page.getByRole('combobox', { name: `${LABOUR}的代理角色` }).selectOption('被告代理');
  await page.getByRole('button', { name: /^确认并创建 \d+ 个案件$/ }).click();
  await expect(page.getByTestId('import-result')).toContainText('新建 3 个云端案件');
}

test('a case bound to a demonstration folder lists its files as 本机 rows, at both sizes', async ({ page, request }) => {
  mkdirSync(artifacts, { recursive: true });
  const account = await freshAccount(request, 'case-materials', PASSWORD);
  await importDemonstrationCases(page, account.email);
  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(PROPERTY).click();
  await expect(page.getByRole('heading', { level: 1, name: PROPERTY })).toBeVisible();

  await page.locator('#case-tab-files').click();
  await expect(page.getByRole('heading', { name: '材料 · 3' })).toBeVisible();
  const rows = page.getByRole('list', { name: '材料' }).getByRole('listitem');
  await expect(rows).toHaveCount(3);
  for (const name of DEMO_FILES) {
    const row = page.getByRole('listitem', { name });
    await expect(row.getByText('本机', { exact: true })).toBeVisible();
    await expect(row.getByRole('button', { name: '上传' })).toBeVisible();
    await expect(row.getByRole('button', { name: '在访达中显示' })).toBeVisible();
    await expect(row.getByRole('button', { name: '下载' })).toHaveCount(0);
  }
  // The folder's own categories: a pleading by its name, the two PDFs by their names' keywords.
  await expect(page.getByRole('listitem', { name: '起诉状.docx' }).getByText('诉讼文书', { exact: true })).toBeVisible();
  await expect(page.getByRole('listitem', { name: '证据目录.pdf' }).getByText('证据材料', { exact: true })).toBeVisible();
  await expect(page.getByRole('listitem', { name: '物业服务合同.pdf' }).getByText('合同文件', { exact: true })).toBeVisible();
  await expect(page.getByRole('button', { name: '全部上传（3）' })).toBeEnabled();
  await expect(page.getByRole('button', { name: '上传文件' })).toBeEnabled();

  for (const size of SIZES) {
    await page.setViewportSize(size);
    await expect(rows).toHaveCount(3);
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: join(artifacts, `case-materials-demo-${size.width}.png`) });
  }
});
