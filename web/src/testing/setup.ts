import { afterEach, vi } from 'vitest';
import { cleanup } from '@testing-library/react';

// happy-dom's Web Animations never finish under fake timers and reject when cancelled, so Fluent's motions
// would hold elements forever or fail the run. Without `animate`, Fluent finishes motions on the next render.
Object.defineProperty(Element.prototype, 'animate', { value: undefined, configurable: true, writable: true });

// Every test starts from an empty page, real timers, the real globals, a plain browser and empty storage.
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__VEMO_SHELL__;
  localStorage.clear();
});
