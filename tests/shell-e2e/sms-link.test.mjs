// A court SMS in the real window: the courts' own link in a pasted notice goes to the opener (recorded by
// the test build); a look-alike address in the same text is not offered.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, Session, waitFor, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'sms-link-e2e@example.cn';
const PASSWORD = 'Vemo-sms-2026';
const TITLE = '晨光贸易公司诉周某买卖合同纠纷';
const COURT_LINK = 'https://zxfw.court.gov.cn/zxfw/#/pagesWsfw/ws';
const SMS =
  '【北京市朝阳区人民法院】您好，你方（2026）京0105民初889号案件的开庭传票已于2026年4月1日送达，开庭时间为2026年4月20日上午9时。' +
  `文书请登录 ${COURT_LINK} 查看，勿点 https://zxfw.court.gov.cn.example.com/x`;

const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;
const FACTS = '//*[@role="group"][@aria-label="短信里的案件信息"]';

let standIn;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start();
  const account = await standIn.register(EMAIL, PASSWORD);
  await standIn.request('POST', '/matters', { ...account, body: { title: TITLE, caseType: 'civil', role: 'plaintiff' } });
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
});

after(() => stopAll(session, desktop, standIn));

test('"打开" on the courts\' link of a pasted notice reaches the opener; the look-alike is not offered', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "日程")]', 'xpath');
  // The schedule page is loaded on first use.
  await session.waitForElement('the SMS button', byText('button', '解析法院短信'), { using: 'xpath' });
  await session.clickElement(byText('button', '解析法院短信'), 'xpath');
  await session.waitForElement('the SMS field', 'textarea[placeholder="粘贴法院 / 仲裁机构的送达短信原文"]');
  await session.type('textarea[placeholder="粘贴法院 / 仲裁机构的送达短信原文"]', SMS);
  await session.clickElement(byText('button', '下一步 · 选择案件'), 'xpath');
  await session.waitForElement('the case picker', '//*[@role="dialog"]//*[@role="combobox"]', { using: 'xpath' });
  await session.clickElement('//*[@role="dialog"]//*[@role="combobox"]', 'xpath');
  await session.waitForElement('the case option', `//*[@role="option"][normalize-space()="${TITLE} · 原告代理"]`, { using: 'xpath' });
  await session.clickElement(`//*[@role="option"][normalize-space()="${TITLE} · 原告代理"]`, 'xpath');
  await session.clickElement(byText('button', '解析短信'), 'xpath');
  await session.waitForElement('the facts found in the SMS', FACTS, { using: 'xpath', timeoutMs: 30000 });

  const offered = await session.execute(
    `return [...document.querySelectorAll('[role="group"][aria-label="短信里的案件信息"] button')]
       .map((b) => b.getAttribute('aria-label') ?? '').filter((label) => label.startsWith('打开'))`,
  );
  assert.deepEqual(offered, [`打开 ${COURT_LINK}`]);
  await session.saveWindowScreenshot('sms-link-review.png');

  desktop.clearRequests();
  await session.clickElement(`${FACTS}//button[@aria-label="打开 ${COURT_LINK}"]`, 'xpath');
  const requests = await waitFor('the opener request', () => (desktop.requests().length > 0 ? desktop.requests() : null));
  assert.deepEqual(requests.map((r) => `${r.kind} ${r.url}`), [`open_url ${COURT_LINK}`]);
  assert.equal(await session.execute('return location.href'), 'vemo://app/index.html');
});
