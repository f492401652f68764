import { describe, expect, test } from 'vitest';
import { UPDATE_ROW_FALLBACK, updateRowButton, updateRowStatus } from './updateRow';
import type { UpdateState } from './updateStore';

const BASE: UpdateState = { phase: 'idle', version: null, notes: null, downloaded: 0, total: null, error: null, checkedAt: null };
const CURRENT = '0.1.2';

describe('the software-update row', () => {
  test.each<{ name: string; state: Partial<UpdateState>; text: string; tooltip?: string; button: string; kind: string }>([
    { name: 'idle', state: {}, text: '当前 v0.1.2，启动时会自动检查', button: '检查更新', kind: 'check' },
    { name: 'checking', state: { phase: 'checking' }, text: '正在检查…', button: '检查中', kind: 'busy' },
    { name: 'up to date', state: { phase: 'upToDate' }, text: '已是最新版本 v0.1.2', button: '检查更新', kind: 'check' },
    {
      name: 'available',
      state: { phase: 'available', version: '0.1.3' },
      text: '发现新版本 v0.1.3，点右侧更新，安装完成后重启生效',
      button: '立即更新',
      kind: 'download',
    },
    {
      name: 'downloading, 37 of 200',
      state: { phase: 'downloading', version: '0.1.3', downloaded: 37, total: 200 },
      text: '正在下载 v0.1.3 · 19%',
      button: '下载中',
      kind: 'busy',
    },
    {
      name: 'downloading past the announced size',
      state: { phase: 'downloading', version: '0.1.3', downloaded: 250, total: 200 },
      text: '正在下载 v0.1.3 · 100%',
      button: '下载中',
      kind: 'busy',
    },
    {
      name: 'downloading without a size',
      state: { phase: 'downloading', version: '0.1.3', downloaded: 37, total: null },
      text: '正在下载 v0.1.3…',
      button: '下载中',
      kind: 'busy',
    },
    { name: 'ready', state: { phase: 'ready', version: '0.1.3' }, text: 'v0.1.3 已安装，重启后生效', button: '重启以完成更新', kind: 'restart' },
    {
      name: 'a Chinese error',
      state: { phase: 'error', error: '浏览器调试模式没有更新能力' },
      text: '浏览器调试模式没有更新能力',
      button: '检查更新',
      kind: 'check',
    },
    {
      name: 'an error without Chinese',
      state: { phase: 'error', error: 'signature mismatch' },
      text: UPDATE_ROW_FALLBACK,
      tooltip: 'signature mismatch',
      button: '检查更新',
      kind: 'check',
    },
  ])('$name', ({ state, text, tooltip, button, kind }) => {
    const full = { ...BASE, ...state };
    expect(updateRowStatus(full, CURRENT)).toEqual({ text, tooltip: tooltip ?? null });
    expect(updateRowButton(full)).toEqual({ kind, label: button });
  });
});
