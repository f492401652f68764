import { describe, expect, test, vi } from 'vitest';
import { version as packageVersion } from '../../package.json';
import { appVersion } from './appInfo';
import { startDragging, toggleMaximize } from './appWindow';
import { openDialog } from './dialog';
import { openUrl } from './opener';
import { invoke, isDesktopShell, NOT_IN_SHELL } from './shell';

function installShell(reply: (name: string, args: Record<string, unknown>) => Promise<unknown>) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  window.__VEMO_SHELL__ = {
    invoke: (name, args) => {
      calls.push([name, args]);
      return reply(name, args);
    },
  };
  return calls;
}

describe('shell detection', () => {
  test('is decided on every call, never cached', async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invoke('list_local_cases')).rejects.toBe(NOT_IN_SHELL);
    const calls = installShell(async () => []);
    expect(isDesktopShell()).toBe(true);
    await expect(invoke('list_local_cases')).resolves.toEqual([]);
    delete window.__VEMO_SHELL__;
    expect(isDesktopShell()).toBe(false);
    expect(calls).toEqual([['list_local_cases', {}]]);
  });

  test('a bridge failure arrives as the plain string the shell gives', async () => {
    installShell(async () => Promise.reject('写入文件失败：磁盘已满'));
    await expect(invoke('save_case_file', { fileName: 'a.docx' })).rejects.toBe('写入文件失败：磁盘已满');
  });
});

describe('facility clients', () => {
  test.each([
    {
      name: 'dialog.open',
      run: () => openDialog({ title: '选择文件夹', directory: true, multiple: false }),
      args: { title: '选择文件夹', directory: true, multiple: false },
      reply: '/home/u/案件',
      result: '/home/u/案件',
    },
    { name: 'dialog.open', run: () => openDialog({ title: 't', directory: true, multiple: false }), args: { title: 't', directory: true, multiple: false }, reply: null, result: null },
    { name: 'opener.open_url', run: () => openUrl('https://x.test/terms'), args: { url: 'https://x.test/terms' }, reply: null, result: undefined },
    { name: 'window.start_dragging', run: () => startDragging(), args: {}, reply: null, result: undefined },
    { name: 'window.toggle_maximize', run: () => toggleMaximize(), args: {}, reply: null, result: undefined },
    { name: 'app.version', run: () => appVersion(), args: {}, reply: '9.8.7', result: '9.8.7' },
  ])('shell mode: $name', async ({ name, run, args, reply, result }) => {
    const calls = installShell(async () => reply);
    await expect(run()).resolves.toEqual(result);
    expect(calls).toEqual([[name, args]]);
  });

  test('browser mode answers without a shell', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await expect(openDialog({ title: 't', directory: true, multiple: false })).resolves.toBeNull();
    await openUrl('http://127.0.0.1:18080/privacy');
    expect(open).toHaveBeenCalledWith('http://127.0.0.1:18080/privacy', '_blank', 'noopener,noreferrer');
    await expect(startDragging()).resolves.toBeUndefined();
    await expect(toggleMaximize()).resolves.toBeUndefined();
    await expect(appVersion()).resolves.toBe(packageVersion);
  });
});
