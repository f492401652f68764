import { afterEach, expect, test, vi } from 'vitest';
import type { UpdateStore } from '../features/update/updateStore';
import { installFakeShell, removeFakeShell } from '../testing/fakeShell';
import { CHECK_EVERY_MS, FIRST_CHECK_MS, scheduleUpdateChecks } from './updateChecks';

afterEach(() => {
  vi.useRealTimers();
  removeFakeShell();
});

function countingStore() {
  const check = vi.fn(async () => false);
  return { store: { check } as unknown as UpdateStore, check };
}

test('inside the shell: one check after 8 s, then one every four hours', () => {
  vi.useFakeTimers();
  installFakeShell();
  const { store, check } = countingStore();
  scheduleUpdateChecks(store);
  vi.advanceTimersByTime(FIRST_CHECK_MS - 1);
  expect(check).toHaveBeenCalledTimes(0);
  vi.advanceTimersByTime(1);
  expect(check).toHaveBeenCalledTimes(1);
  vi.advanceTimersByTime(CHECK_EVERY_MS * 2);
  expect(check).toHaveBeenCalledTimes(3);
});

test('in a plain browser no check ever runs', () => {
  vi.useFakeTimers();
  const { store, check } = countingStore();
  scheduleUpdateChecks(store);
  vi.advanceTimersByTime(CHECK_EVERY_MS * 2);
  expect(check).not.toHaveBeenCalled();
});
