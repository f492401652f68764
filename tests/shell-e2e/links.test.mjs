// Clicks on links never take the window away from its page: outside links go to the opener (recorded
// by the test build), everything else does nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, Session, waitFor, stopAll } from './harness.mjs';

const CTRL = '\uE009';
const SHIFT = '\uE008';
const ALT = '\uE00A';
const META = '\uE03D';
const CONTROL_URL = 'https://control.example.cn/';

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = await Session.start(desktop);
  await session.execute(`
    const links = [
      ['blank-https', 'https://www.court.gov.cn/a', '_blank', '打开'],
      ['plain-https', 'https://www.court.gov.cn/b', '', '打开'],
      ['plain-mailto', 'mailto:office@example.cn', '', '写信'],
      ['blank-file', 'file:///etc/hostname', '_blank', '本地'],
      ['plain-file', 'file:///etc/hostname', '', '本地'],
    ];
    const box = document.createElement('div');
    box.style.cssText = 'position:fixed;top:200px;left:40px;z-index:99999;background:#fff;display:flex;flex-direction:column;gap:12px';
    for (const [id, href, target, text] of links) {
      const a = document.createElement('a');
      a.id = id;
      a.href = href;
      if (target) a.target = target;
      a.textContent = text + ' ' + id;
      a.style.cssText = 'display:block;padding:6px;font-size:18px';
      box.appendChild(a);
    }
    const icon = document.createElement('span');
    icon.id = 'icon-in-link';
    icon.textContent = '★';
    icon.style.cssText = 'display:inline-block;padding:4px';
    const wrapped = document.createElement('a');
    wrapped.href = 'https://www.court.gov.cn/icon';
    wrapped.target = '_blank';
    wrapped.appendChild(icon);
    box.appendChild(wrapped);
    document.body.appendChild(box);`);
});

after(() => stopAll(session, desktop));

// After the click, a control request through the bridge: once it is recorded, anything the click
// handed to the opener has been recorded before it.
async function openerRequestsAfter(click) {
  desktop.clearRequests();
  await click();
  await session.invoke('opener.open_url', { url: CONTROL_URL });
  const requests = await waitFor('the control request', () => {
    const all = desktop.requests();
    return all.some((r) => r.url === CONTROL_URL) ? all : null;
  });
  return requests.filter((r) => r.url !== CONTROL_URL).map((r) => `${r.kind} ${r.url}`);
}

const cases = [
  { label: 'target _blank https', css: '#blank-https', opened: 'https://www.court.gov.cn/a' },
  { label: 'target _blank with Alt', css: '#blank-https', keys: [ALT], opened: null },
  { label: 'target _blank with Meta', css: '#blank-https', keys: [META], opened: null },
  { label: 'target _blank with the middle button', css: '#blank-https', xButton: 2, opened: null },
  { label: 'a file: link with target _blank', css: '#blank-file', opened: null },
  { label: 'a plain file: link', css: '#plain-file', opened: null },
  { label: 'Ctrl on a plain link', css: '#plain-https', keys: [CTRL], opened: 'https://www.court.gov.cn/b' },
  { label: 'Shift on a plain link', css: '#plain-https', keys: [SHIFT], opened: 'https://www.court.gov.cn/b' },
  { label: 'an icon inside a link', css: '#icon-in-link', opened: 'https://www.court.gov.cn/icon' },
  { label: 'a plain outside https link', css: '#plain-https', opened: 'https://www.court.gov.cn/b' },
  { label: 'a plain mailto link', css: '#plain-mailto', opened: 'mailto:office@example.cn' },
];

for (const c of cases) {
  test(`link click: ${c.label}`, async () => {
    const opened = await openerRequestsAfter(() =>
      c.xButton ? session.xClick(c.css, c.xButton) : session.click(c.css, { keys: c.keys ?? [] }),
    );
    assert.deepEqual(opened, c.opened ? [`open_url ${c.opened}`] : []);
    assert.equal(await session.execute('return location.href'), 'vemo://app/index.html');
    assert.equal(await session.execute('return document.getElementById(arguments[0].slice(1)) !== null', c.css), true);
    assert.equal(desktop.windows().length, 1);
  });
}

test('an outside link the system cannot open shows the failure in a toast and the page stays', async () => {
  const message = '打开链接失败：没有找到可用的浏览器';
  desktop.clearRequests();
  desktop.failOpener(message);
  try {
    await session.click('#plain-https');
    await waitFor('the toast with the failure', () => session.execute('return document.body.innerText.includes(arguments[0])', message));
  } finally {
    desktop.failOpener('');
  }
  assert.deepEqual(desktop.requests().map((r) => `${r.kind} ${r.url}`), ['open_url https://www.court.gov.cn/b']);
  assert.equal(await session.execute('return location.href'), 'vemo://app/index.html');
});
