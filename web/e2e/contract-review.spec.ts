import { expect, fitsBothSizes, freshAccount, openCaseTab, screenshotsAtBothSizes, test } from './support';

// A contract pasted into the review dialog of a case's 文书 tab: the review's workspace opens on its review tab,
// follows the stand-in's stages to 已完成 with the missing clauses, and the redline is one of the case's documents.

const PASSWORD = 'contract-review-1';
const TITLE = '孙八房屋租赁纠纷';
const CONTRACT = ['房屋租赁合同', '第一条 出租方将位于某市某路的房屋出租给承租方使用。', '第二条 租期一年，月租金五千元。', '第三条 承租方应按月支付租金。'].join('\n');
// The stand-in paces its stages; the review tab polls every 3 s.
const REVIEW_READY_MS = 60_000;

test('a pasted contract from the documents tab reaches 已完成 with 缺少条款, and the case lists the redline', async ({ page, request }) => {
  test.setTimeout(120_000);
  const account = await freshAccount(request, 'contract-review', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'docs');

  await page.getByRole('button', { name: '审查合同' }).click();
  const dialog = page.getByRole('dialog', { name: '发起合同审查' });
  await dialog.getByRole('radio', { name: '粘贴文本' }).click();
  await dialog.getByRole('button', { name: '开始审查' }).click();
  await expect(dialog.getByText('请粘贴合同正文，或改用上传文件')).toBeVisible();
  await dialog.getByPlaceholder('把合同正文粘贴进来').fill(CONTRACT);
  await dialog.getByRole('button', { name: '开始审查' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.locator('.fui-ToastTitle').getByText('已开始审查，红线稿约两分钟后出来')).toBeVisible();

  // The workspace opens on its review under the title the service took from the contract's first line.
  await expect(page.getByRole('heading', { level: 1, name: '房屋租赁合同' })).toBeVisible();
  const progress = page.getByLabel('审查进度');
  await expect(progress.getByText('已完成')).toBeVisible({ timeout: REVIEW_READY_MS });
  await expect(progress.getByText('红线稿已生成')).toBeVisible();
  const redline = page.getByRole('list', { name: '红线稿' });
  await expect(redline.getByText('缺少条款').first()).toBeVisible();
  await expect(redline.getByText(/【审查意见】/).first()).toBeVisible();
  // Put into the case, the workspace is read-only: no redraft from here.
  await expect(page.getByRole('button', { name: '换口径重审' })).toHaveCount(0);
  await fitsBothSizes(page);
  await screenshotsAtBothSizes(page, 'contract-review-tab');

  // Back in the case, the redline is one of its documents.
  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(TITLE).click();
  await page.locator('#case-tab-docs').click();
  await expect(page.getByText('文书 · 1')).toBeVisible();
  await expect(page.getByRole('list', { name: '文书列表' }).getByRole('listitem')).toHaveText([/房屋租赁合同 · 红线稿/]);
});
