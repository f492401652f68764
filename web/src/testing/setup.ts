import { afterEach, vi } from 'vitest';
import { cleanup, configure } from '@testing-library/react';

// Tests of pure packages may run without a DOM; everything below about the page applies only with one.
const withDom = typeof window !== 'undefined';

// happy-dom's Web Animations never finish under fake timers and reject when cancelled, so Fluent's motions
// would hold elements forever or fail the run. Without `animate`, Fluent finishes motions on the next render.
if (withDom) Object.defineProperty(Element.prototype, 'animate', { value: undefined, configurable: true, writable: true });

// findBy… and waitFor give up after this long: the default second is too short for a Fluent render on a
// machine whose cores are shared by other builds (waits still end as soon as what they wait for shows).
configure({ asyncUtilTimeout: 5000 });

// Every test starts from an empty page, real timers, the real globals, a plain browser and empty storage.
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  if (!withDom) return;
  cleanup();
  delete window.__VEMO_SHELL__;
  localStorage.clear();
});
