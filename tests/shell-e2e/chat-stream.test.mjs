// A chat answer in the real window arrives as a stream through the shell: its first text is on the page
// before the stand-in finishes the run (the stand-in writes the run's events some 150 ms apart).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, Session, waitFor, stopAll } from './harness.mjs';
import { StandIn, signInThroughWindow } from './stand-in.mjs';

const EMAIL = 'chat-stream-e2e@example.cn';
const PASSWORD = 'Vemo-chat-2026';
const QUESTION = '违约责任怎么认定';
// Answering runs beside builds on a shared machine.
const ANSWER_LIMIT_MS = 60000;

let standIn;
let account;
let desktop;
let session;

before(async () => {
  standIn = await StandIn.start();
  account = await standIn.register(EMAIL, PASSWORD);
  desktop = await Desktop.start({ env: { VEMO_E2E_API_ORIGIN: standIn.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: standIn.storeOrigin } });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { implicit: 0, script: 60000 });
});

after(() => stopAll(session, desktop, standIn));

const ai = (path) => standIn.request('GET', `/api/ai/tenants/${account.tenant}${path}`, { token: account.token });

test('the first streamed text is on the page while the stand-in still runs the answer', async () => {
  await signInThroughWindow(session, EMAIL, PASSWORD);
  await session.clickElement('//nav[@aria-label="主导航"]//button[starts-with(normalize-space(), "AI 问答")]', 'xpath');
  await session.waitForElement('the question field', 'textarea[aria-label="输入问题"]');
  // The moment an answer first shows text, and whether it had its footer (the finished answer) by then.
  await session.execute(`
    window.__firstText = null;
    const look = () => {
      if (window.__firstText) return;
      const article = document.querySelector('[role="log"] article[aria-label="AI 回答"]');
      const text = article?.textContent ?? '';
      if (text.length === 0) return;
      const finished = [...article.querySelectorAll('button')].some((b) => b.textContent === '复制');
      window.__firstText = { at: Date.now(), finished };
    };
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });`);
  await session.type('textarea[aria-label="输入问题"]', QUESTION);
  await session.clickElement('//button[normalize-space()="发送"]', 'xpath');
  await session.waitForElement('the finished answer', '//article[@aria-label="AI 回答"]//button[normalize-space()="复制"]', {
    using: 'xpath',
    timeoutMs: ANSWER_LIMIT_MS,
  });

  const first = await session.execute('return window.__firstText');
  assert.ok(first, 'no answer text was ever seen');
  assert.equal(first.finished, false, 'the first text came with the finished answer');
  const { records } = await ai('/conversations');
  const messages = await ai(`/conversations/${records[0].id}/messages`);
  const list = messages.records ?? messages.messages ?? messages;
  const assistant = list.find((m) => m.role === 'assistant');
  // The footer shows with the finalized answer; the run itself is closed one stand-in tick later.
  const run = await waitFor('the run to end', async () => {
    const { run: r } = await ai(`/conversations/${records[0].id}/runs/${assistant.runId}`);
    return r.finishedAt ? r : null;
  }, 10000);
  assert.equal(run.status, 'completed');
  const finishedAt = Date.parse(run.finishedAt);
  assert.ok(first.at < finishedAt, `first text at ${first.at}, run finished at ${finishedAt}`);
  await session.saveWindowScreenshot('chat-stream-answer.png');
});
