import { expect, freshAccount, openCaseTab, overflowing, printedPdf, screenshotsAtBothSizes, test, type Page } from './support';

// The case's 当事人 tab against the stand-in: a party entered by hand, two more extracted from an uploaded PDF
// pleading, then edited, moved and deleted; screenshots of the tab and its dialogs at both window sizes.

const PASSWORD = 'parties-tab-1';
const TITLE = '张三诉北京青禾科技有限公司买卖合同纠纷';
// Recognition and analysis run on the stand-in's one worker; a short text PDF settles within seconds.
const ANALYSIS_LIMIT_MS = 45_000;

const rows = (page: Page) => page.locator('.party-row');

const PLEADING = [
  '民事起诉状',
  '原告：张三，男，1985年3月2日出生，汉族，住北京市朝阳区建国路1号。',
  '委托诉讼代理人：李明，北京和信律师事务所律师。',
  '被告：北京青禾科技有限公司，住所地北京市海淀区中关村大街2号。',
  '法定代表人：王强，总经理。',
  '诉讼请求：判令被告支付货款。',
];

async function choose(page: Page, field: string, option: string): Promise<void> {
  await page.getByRole('combobox', { name: field }).click();
  await page.getByRole('option', { name: option, exact: true }).click();
}

test('parties: added by hand, extracted from an uploaded PDF, edited, moved and deleted', async ({ page, request }) => {
  test.setTimeout(ANALYSIS_LIMIT_MS + 90_000);
  const account = await freshAccount(request, 'parties-tab', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'files');
  await page.locator('input[type="file"][aria-label="选择要上传的文件"]').setInputFiles({
    name: '起诉状.pdf',
    mimeType: 'application/pdf',
    buffer: await printedPdf(page, PLEADING),
  });
  const material = page.getByRole('list', { name: '材料' }).getByRole('listitem').first();
  await expect(material.getByText('已解析', { exact: true })).toBeVisible({ timeout: ANALYSIS_LIMIT_MS });

  await page.locator('#case-tab-parties').click();
  await expect(page.getByText('还没有登记当事人。可以手动新增，或从已解析的材料里抽取；文书起草会引用这里的信息。')).toBeVisible();

  await page.getByRole('button', { name: '新增当事人' }).click();
  const add = page.getByRole('dialog', { name: '新增当事人' });
  await expect(add.getByRole('button', { name: '保存' })).toBeDisabled();
  await add.getByLabel('姓名 / 名称').fill('赵六');
  await choose(page, '诉讼地位', '第三人');
  await choose(page, '立场', '第三方');
  await add.getByLabel('送达地址').fill('天津市和平区南京路3号');
  await add.getByLabel('联系电话').fill('13800000000');
  await screenshotsAtBothSizes(page, 'parties-dialog');
  await add.getByRole('button', { name: '保存' }).click();
  await expect(add).toHaveCount(0);
  await expect(rows(page)).toHaveCount(1);
  await expect(rows(page).first()).toContainText('自然人 · 天津市和平区南京路3号 · 13800000000');

  await page.getByRole('button', { name: '从材料抽取' }).click();
  const extract = page.getByRole('dialog', { name: '从材料抽取当事人' });
  await expect(extract.getByRole('checkbox', { name: '起诉状.pdf' })).toBeChecked();
  await extract.getByRole('button', { name: '抽取' }).click();
  await expect(extract.getByText('原告 · 我方 · 自然人 · 置信度 高')).toBeVisible();
  await expect(extract.getByText('被告 · 对方 · 单位 · 置信度 高')).toBeVisible();
  await screenshotsAtBothSizes(page, 'parties-extraction');
  await extract.getByRole('button', { name: '加入 2 位' }).click();
  await expect(extract).toHaveCount(0);
  await expect(page.getByRole('region', { name: '当事人 · 3' })).toBeVisible();
  await expect(rows(page)).toHaveText([/赵六/, /张三/, /北京青禾科技有限公司/]);
  await expect(rows(page).nth(1)).toContainText('代理人：李明（律师 · 北京和信律师事务所）');

  await rows(page).nth(1).getByRole('button', { name: '编辑' }).click();
  const edit = page.getByRole('dialog', { name: '编辑当事人' });
  await expect(edit.getByLabel('姓名 / 名称')).toHaveValue('张三');
  await edit.getByLabel('姓名 / 名称').fill('张三丰');
  await edit.getByRole('button', { name: '保存' }).click();
  await expect(edit).toHaveCount(0);
  await expect(rows(page).nth(1)).toContainText('张三丰');

  await expect(rows(page).first().getByRole('button', { name: '上移' })).toBeDisabled();
  await rows(page).first().getByRole('button', { name: '下移' }).click();
  await expect(rows(page)).toHaveText([/张三丰/, /赵六/, /北京青禾科技有限公司/]);
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'parties-tab');

  await rows(page).nth(1).getByRole('button', { name: '删除' }).click();
  const confirm = page.getByRole('alertdialog', { name: '删除「赵六」？' });
  await expect(confirm.getByRole('button', { name: '删除' })).toBeFocused();
  await confirm.getByRole('button', { name: '删除' }).click();
  await expect(confirm).toHaveCount(0);
  await expect(rows(page)).toHaveText([/张三丰/, /北京青禾科技有限公司/]);

  // What the page shows is what the service keeps, in that order.
  const matter = (await account.matters())[0];
  const listed = await request.get(`${account.tenant}/matters/${matter.id}/parties`, { headers: account.headers });
  const { parties } = (await listed.json()) as { parties: { name: string; side: string }[] };
  expect(parties.map((p) => [p.name, p.side])).toEqual([
    ['张三丰', 'ours'],
    ['北京青禾科技有限公司', 'opposing'],
  ]);
});
