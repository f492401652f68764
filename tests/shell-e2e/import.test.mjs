// Importing case folders in the real window against the stand-in cloud: the folder dialog's answer, with
// year-prefixed and execution folders and a folder that is only a year, is scanned, reviewed and created;
// the registry binds every folder to its matter, and a folder registered earlier without a role fails and
// leaves the registry.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, BUILD_DIR, waitFor, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'import-e2e@example.cn';
const PASSWORD = 'Vemo-import-2026';
const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;

// Folder → the files that make the scanner recognise it, below the root.
const FOLDERS = {
  '（2024）京0105民初12345号 张明诉华远物业服务合同纠纷': ['起诉状.docx', '证据目录.pdf'],
  '2023/（2023）沪0104民初678号 李华与申城商贸买卖合同纠纷': ['答辩状.pdf'],
  '王某涉嫌盗窃案': ['会见笔录.docx'],
  '赵强劳动争议案': ['起诉状.docx'],
  // Lawyers' own layouts: a year before the parties, an execution number, and a folder that is only a year.
  '2024-王某诉李某离婚纠纷': ['起诉状.docx'],
  '2024.03 周某离婚纠纷': ['起诉状.docx'],
  '2024年 吴某合同纠纷': ['起诉状.docx'],
  '（2024）粤0304执5678号 赵六申请执行': ['执行申请书.docx', '起诉状.pdf'],
  '2024年度/孙某合同纠纷': ['起诉状.docx'],
};
// Registered before the import through the command-line bridge, without a role.
const UNROLED = '赵强劳动争议案';
const IMPORTED = [
  '（2024）京0105民初12345号 张明诉华远物业服务合同纠纷',
  '（2023）沪0104民初678号 李华与申城商贸买卖合同纠纷',
  '王某涉嫌盗窃案',
  '王某诉李某离婚纠纷',
  '周某离婚纠纷',
  '吴某合同纠纷',
  '（2024）粤0304执5678号 赵六申请执行',
  '孙某合同纠纷',
];

let standIn;
let account;
let desktop;
let session;
let root;

// A bridge command run as the window runs it, with this desktop's home and data folders.
function bridge(command, args) {
  const out = execFileSync(join(BUILD_DIR, 'vemo-bridge'), [command], { env: desktop.env, input: JSON.stringify(args), encoding: 'utf8' });
  return JSON.parse(out);
}

before(async () => {
  standIn = await StandIn.start();
  account = await standIn.register(EMAIL, PASSWORD);
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  root = join(desktop.home, '在办案件');
  for (const [folder, files] of Object.entries(FOLDERS)) {
    mkdirSync(join(root, folder), { recursive: true });
    for (const file of files) writeFileSync(join(root, folder, file), '案卷');
  }
  const unroledPath = join(root, UNROLED);
  bridge('create_cases', {
    candidates: [{
      id: 'e2e-unroled', sourcePath: unroledPath, folderName: UNROLED, suggestedName: UNROLED, caseNumber: null, role: '待确认',
      stage: '', fileCount: 1, totalBytes: 6, latestModified: null, confidence: 60, status: 'ready', selected: true, sampleFiles: [], reasons: [],
    }],
  });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
});

after(() => stopAll(session, desktop, standIn));

test('scan, review and create: every recognised folder becomes a matter bound in the registry', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await session.clickElement(`//nav[@aria-label="主导航"]${byText('button', '导入')}`, 'xpath');

  desktop.answerDialog(root);
  await session.waitForElement('the scan button', byText('button', '选择文件夹并扫描'), { using: 'xpath' });
  await session.clickElement(byText('button', '选择文件夹并扫描'), 'xpath');
  // Creating waits for the tenant's case list, read once the page opens.
  const create = await session.waitForElement('the enabled create button', `${byText('button', '确认并创建 9 个案件')}[not(@disabled)]`, { using: 'xpath' });
  const rows = await session.execute(`return [...document.querySelectorAll('table[aria-label="案件候选"] input[aria-label="案件名称"]')].map((i) => i.value).sort()`);
  assert.deepEqual(rows, [...IMPORTED, UNROLED].sort());
  await session.saveWindowScreenshot('import-window-review.png');

  await session.cmd('POST', `/element/${create}/click`, {});
  // One registration after another against the stand-in.
  await session.waitForElement('the import result', 'section[aria-label="导入结果"]', { timeoutMs: 60000 });
  const result = await session.execute(`
    const page = document.querySelector('section[aria-label="导入结果"]');
    return { sentence: page.querySelector('[data-testid="import-result"]').textContent, failures: [...page.querySelectorAll('li')].map((li) => li.textContent) };`);
  assert.equal(result.sentence, '新建 8 个云端案件。案件名、类型与角色已在云端，待办、期限与问答即刻可用；源文件仍保留在原位置，不会上传。');
  assert.deepEqual(result.failures, [`${UNROLED}：角色还没选，不能创建云端案件`]);
  await session.saveWindowScreenshot('import-window-result.png');

  const matters = await standIn.matters(account.token, account.tenant);
  assert.deepEqual(
    matters.map((m) => [m.title, m.caseNo ?? null]).sort(),
    [
      ['（2023）沪0104民初678号 李华与申城商贸买卖合同纠纷', '（2023）沪0104民初678号'],
      ['（2024）京0105民初12345号 张明诉华远物业服务合同纠纷', '（2024）京0105民初12345号'],
      ['王某涉嫌盗窃案', null],
      ['王某诉李某离婚纠纷', null],
      ['周某离婚纠纷', null],
      ['吴某合同纠纷', null],
      ['（2024）粤0304执5678号 赵六申请执行', '（2024）粤0304执5678号'],
      ['孙某合同纠纷', null],
    ].sort(),
  );
  const registry = bridge('list_local_cases', {});
  const byMatter = new Map(matters.map((m) => [m.id, m.title]));
  assert.deepEqual(registry.map((r) => r.name).sort(), [...IMPORTED].sort());
  for (const registration of registry) assert.equal(byMatter.get(registration.cloudCaseId), registration.name, JSON.stringify(registration));
});
