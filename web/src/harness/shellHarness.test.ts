import { expect, test } from 'vitest';

// Window tests of the desktop program call these by name.
test('the harness page exposes the facility clients under their agreed names', async () => {
  await import('./shellHarness');
  const harness = window.__VEMO_HARNESS__ as Record<string, unknown>;
  expect(Object.keys(harness).sort()).toEqual(
    [
      'platformFetch',
      'apiTransport',
      'sessionStore',
      'createCloudApi',
      'connectSocket',
      'speechStreamUrl',
      'checkForUpdate',
      'downloadAndInstall',
      'restartApp',
      'appVersion',
      'saveCaseFile',
      'updateStore',
    ].sort(),
  );
  for (const [name, value] of Object.entries(harness)) {
    expect([name, typeof value]).toEqual([name, ['sessionStore', 'updateStore'].includes(name) ? 'object' : 'function']);
  }
});
