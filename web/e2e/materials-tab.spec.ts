import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, freshAccount, overflowing, signInThroughPage, signedIn, test, type Page } from './support';

// The case page's 材料 tab in a plain browser, on a case imported from the demonstration scan: first its
// folder's files alone, then beside cloud materials in every state the tab shows (pinned, failed with an
// English error, still processing). The desktop program's folder and the cloud's materials have tests of
// their own.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'materials-tab-1';
const PROPERTY = '青禾物业服务有限公司诉李某物业服务合同纠纷';
const LABOUR = '周某与远帆网络科技有限公司劳动争议';
const DEMO_FILES = ['起诉状.docx', '证据目录.pdf', '物业服务合同.pdf'];
const SIZES = [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
];

// The stand-in's analysis settles within seconds, so these are answered in the shape the tab reads.
const MATERIALS = [
  {
    material: { id: 'mat-1', fileId: 'file-1', title: '物业费催缴通知', category: '其他', pinned: true, version: 2, updatedAt: '2026-03-05T10:00:00Z' },
    analysis: { status: 'completed', summary: '物业公司于2025年12月向李某催缴2024年度物业费共计8,640元。' },
    file: { filename: '催缴通知.pdf', contentType: 'application/pdf' },
  },
  {
    material: { id: 'mat-2', fileId: 'file-2', title: '业主微信聊天截图', category: '聊天记录', pinned: false, version: 1, updatedAt: '2026-03-06T08:00:00Z' },
    analysis: { status: 'failed', error: 'OCR request timed out after 60s' },
    file: { filename: 'IMG_2041.png', contentType: 'image/png' },
  },
  {
    material: { id: 'mat-3', fileId: 'file-3', title: '收费标准公示', category: '', pinned: false, version: 1, updatedAt: '2026-03-07T08:00:00Z' },
    analysis: { status: 'processing' },
    file: { filename: '收费标准.jpg', contentType: 'image/jpeg' },
  },
];

async function answerGets(page: Page, pattern: RegExp, body: unknown): Promise<void> {
  await page.route(pattern, (route) =>
    route.request().method() === 'GET'
      ? route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(body) })
      : route.fallback(),
  );
}

// The plain browser's registrations live in page memory, so the import and the case page share one page load.
async function importDemoAndOpen(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+7');
  await page.getByRole('button', { name: '选择文件夹并扫描' }).click();
  await page.getByRole('combobox', { name: `${LABOUR}的代理角色` }).selectOption('被告代理');
  await page.getByRole('button', { name: /^确认并创建 \d+ 个案件$/ }).click();
  await expect(page.getByTestId('import-result')).toContainText('新建 3 个云端案件');
  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(PROPERTY).click();
  await expect(page.getByRole('heading', { level: 1, name: PROPERTY })).toBeVisible();
  await page.locator('#case-tab-files').click();
}

test('a case bound to a demonstration folder lists its files as 本机 rows, at both sizes', async ({ page, request }) => {
  mkdirSync(artifacts, { recursive: true });
  const account = await freshAccount(request, 'case-materials', PASSWORD);
  await importDemoAndOpen(page, account.email);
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

test('the materials tab of a case with a demonstration folder, at both window sizes', async ({ page, request }) => {
  mkdirSync(artifacts, { recursive: true });
  const account = await freshAccount(request, 'materials-tab', PASSWORD);
  await answerGets(page, /\/materials\?/, { records: MATERIALS, total: MATERIALS.length });
  await answerGets(page, /\/materials\/[^/]+\/index$/, { status: 'ready' });
  await importDemoAndOpen(page, account.email);

  const list = page.getByRole('list', { name: '材料' });
  await expect(page.getByRole('heading', { name: /^材料 · \d+$/ })).toBeVisible();
  await expect(list.getByRole('listitem', { name: '起诉状.docx' })).toContainText('诉讼文书');
  await expect(list.getByRole('listitem', { name: '业主微信聊天截图' })).toContainText('解析失败：解析超时');
  await expect(list.getByRole('listitem', { name: '物业费催缴通知' }).getByRole('button', { name: '下载' })).toBeDisabled();
  await expect(page.getByRole('button', { name: /^全部上传（\d+）$/ })).toBeVisible();

  for (const size of SIZES) {
    await page.setViewportSize(size);
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: join(artifacts, `materials-tab-${size.width}x${size.height}.png`) });
  }
  await list.getByRole('listitem', { name: '物业费催缴通知' }).getByRole('button', { name: '更多操作', exact: true }).click();
  await expect(page.getByRole('menuitem', { name: '取消置顶' })).toBeVisible();
  await page.screenshot({ path: join(artifacts, 'materials-tab-menu-960x680.png'), animations: 'disabled' });
});
