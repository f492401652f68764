import { afterEach, beforeAll, describe, expect, test } from 'vitest';
import { BANNER_ID, installFatalErrorBanner } from './fatalErrorBanner';

beforeAll(() => installFatalErrorBanner(window));

afterEach(() => {
  document.getElementById(BANNER_ID)?.remove();
});

function banner(): HTMLElement | null {
  return document.getElementById(BANNER_ID);
}

function raiseError(error: unknown, message = '') {
  window.dispatchEvent(new ErrorEvent('error', { error, message }));
}

// happy-dom has no PromiseRejectionEvent; a cancelable event with a `reason` is what the handler reads.
function reject(reason: unknown): Event {
  const event = Object.assign(new Event('unhandledrejection', { cancelable: true }), { reason });
  window.dispatchEvent(event);
  return event;
}

describe('fatal-error banner', () => {
  test.each<[string, () => void, string]>([
    ['an error with a stack shows the stack', () => {
      const error = new Error('boom');
      error.stack = 'Error: boom\n    at render (App.tsx:1:1)';
      raiseError(error);
    }, '未捕获错误：Error: boom\n    at render (App.tsx:1:1)'],
    ['an error without a stack shows its message', () => {
      const error = new Error('无栈');
      error.stack = '';
      raiseError(error);
    }, '未捕获错误：无栈'],
    ['a thrown non-error shows the event message', () => raiseError(undefined, 'Script error.'), '未捕获错误：Script error.'],
    ['a rejected bridge string shows the string', () => reject('扫描失败：目录不存在'), '未捕获错误：扫描失败：目录不存在'],
    ['markup in a rejection stays text', () => reject('<img src=x onerror=alert(1)>'), '未捕获错误：<img src=x onerror=alert(1)>'],
    ['a rejected object with a message shows the message', () => reject({ message: '对象错误' }), '未捕获错误：对象错误'],
  ])('%s', (_name, raise, text) => {
    raise();
    const el = banner();
    expect(el?.textContent).toBe(text);
    expect(el?.children.length).toBe(0);
    expect(el?.style.position).toBe('fixed');
    expect(el?.style.zIndex).toBe('99999');
  });

  test('a second error leaves the first banner unchanged', () => {
    reject('第一个');
    raiseError(new Error('第二个'));
    expect(document.querySelectorAll(`#${BANNER_ID}`)).toHaveLength(1);
    expect(banner()?.textContent).toBe('未捕获错误：第一个');
  });

  test.each([[new Error('Resource ID 42 is invalid')], ['resource id 7 is invalid.']])(
    'a stale resource rejection %j is cancelled and shows nothing',
    (reason) => {
      const event = reject(reason);
      expect(event.defaultPrevented).toBe(true);
      expect(banner()).toBeNull();
    },
  );
});
