// The update row of 设置 › 关于 in the real window: the program runs from a copy in a temporary install
// folder, the stand-in's object store offers a signed 0.1.3, and the lawyer checks, updates and restarts
// from the row into the installed file.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, E2E_BINARY, waitFor, processAlive, processExecutable, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';
import { NEXT, TEST_KEY, makePackage, manifestOf, sign } from './update-package.mjs';

const EMAIL = 'settings-update-e2e@example.cn';
const PASSWORD = 'Vemo-update-2026';
// Downloading some tens of megabytes through the shell beside builds on a shared machine.
const INSTALL_LIMIT_MS = 120000;

const byText = (tag, text) => `//${tag}[normalize-space()="${text}"]`;

let standIn;
let desktop;
let session;
let installed;

before(async () => {
  standIn = await StandIn.start();
  await standIn.register(EMAIL, PASSWORD);
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  const installDir = join(desktop.dir, 'install');
  mkdirSync(installDir);
  installed = join(installDir, 'vemo-desktop');
  copyFileSync(E2E_BINARY, installed);
  chmodSync(installed, 0o755);
  session = await Session.start(desktop, { binary: installed });
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
});

after(() => stopAll(session, desktop, standIn));

// Menus and lazily loaded pages appear a moment after the click that asks for them.
async function clickWhenShown(what, xpath) {
  await session.waitForElement(what, xpath, { using: 'xpath' });
  await session.clickElement(xpath, 'xpath');
}

// The row's status texts as they were shown, in order.
function watchStatusTexts() {
  return session.execute(`
    window.__updateTexts = [];
    const look = () => {
      for (const text of document.body.innerText.split('\\n')) {
        const line = text.trim();
        if (/^(发现新版本|正在下载|v[0-9.]+ 已安装)/.test(line) && window.__updateTexts.at(-1) !== line) window.__updateTexts.push(line);
      }
    };
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });
    return true;`);
}

test('检查更新 → 立即更新 → 重启以完成更新 starts the installed 0.1.3', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  // Published only now, so that the check at start-up found nothing to offer.
  const store = join(standIn.dataDir, 'desktop');
  mkdirSync(store, { recursive: true });
  const { file } = makePackage(store, `vemo-desktop-${NEXT}`);
  const signature = sign(file, TEST_KEY, `vemo-desktop ${NEXT} linux-x86_64`);
  writeFileSync(join(store, 'latest.json'), JSON.stringify(manifestOf(NEXT, `${standIn.storeOrigin}/desktop/vemo-desktop-${NEXT}.bin`, signature)));

  await clickWhenShown('the account menu', '//button[@aria-label="账号菜单"]');
  await clickWhenShown('the settings item', '//*[@role="menuitem"][starts-with(normalize-space(), "设置…")]');
  await clickWhenShown('the 关于 section', '//nav[@aria-label="设置分组"]//button[normalize-space()="关于"]');
  await session.waitForElement('the update row', byText('button', '检查更新'), { using: 'xpath' });
  await watchStatusTexts();
  await session.clickElement(byText('button', '检查更新'), 'xpath');
  await session.waitForElement('the offer', byText('button', '立即更新'), { using: 'xpath', timeoutMs: 30000 });
  await session.saveWindowScreenshot('settings-update-available.png');
  await session.clickElement(byText('button', '立即更新'), 'xpath');
  await session
    .waitForElement('the restart button', byText('button', '重启以完成更新'), { using: 'xpath', timeoutMs: INSTALL_LIMIT_MS })
    .catch(async (e) => {
      const shown = await session.execute('return window.__updateTexts.join(" | ")');
      throw new Error(`${e.message}; the row showed: ${shown}`);
    });
  await session.saveWindowScreenshot('settings-update-ready.png');

  const texts = await session.execute('return window.__updateTexts');
  assert.equal(texts[0], `发现新版本 v${NEXT}，点右侧更新，安装完成后重启生效`);
  assert.ok(texts.some((t) => new RegExp(`^正在下载 v${NEXT} · \\d+%$`).test(t)), texts.join(' | '));
  assert.equal(texts.at(-1), `v${NEXT} 已安装，重启后生效`);

  const [before] = desktop.windows();
  await session.execute(`setTimeout(() => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '重启以完成更新').click(), 50); return true;`);
  const restarted = await waitFor(
    'a new window of the installed program',
    () => desktop.windows().find((w) => w.pid !== before.pid && processAlive(w.pid)),
    90000,
  );
  assert.equal(restarted.name, '维墨');
  assert.equal(processExecutable(restarted.pid), installed);
  await waitFor('the old program to end', () => !processAlive(before.pid), 30000);
});
