import { describe, expect, test } from 'vitest';
import { resolveShortcut, type ShortcutAction, type ShortcutContext, type ShortcutKey } from './shortcuts';

const WIN = 'Win32';
const MAC = 'MacIntel';

function key(name: string, mods: Partial<ShortcutKey> = {}): ShortcutKey {
  return { key: name, metaKey: false, ctrlKey: false, shiftKey: false, isComposing: false, keyCode: 0, ...mods };
}
const ctrl = (name: string, mods: Partial<ShortcutKey> = {}) => key(name, { ctrlKey: true, ...mods });
const meta = (name: string, mods: Partial<ShortcutKey> = {}) => key(name, { metaKey: true, ...mods });

const calm: ShortcutContext = { platform: WIN, dialogOpen: false, paletteOpen: false, settingsOpen: false, caseOpen: false, dictating: false };

describe('resolveShortcut', () => {
  test.each<[string, ShortcutKey, Partial<ShortcutContext>, ShortcutAction | null]>([
    ['Ctrl+1 on Windows', ctrl('1'), {}, { kind: 'view', view: 'workbench' }],
    ['Ctrl+9 on Windows, with a case open', ctrl('9'), { caseOpen: true }, { kind: 'view', view: 'statutes' }],
    ['Meta+4 on a Mac', meta('4'), { platform: MAC }, { kind: 'view', view: 'workspaces' }],
    ['Ctrl+4 on a Mac is no command', ctrl('4'), { platform: MAC }, null],
    ['Meta+4 on Windows is no command', meta('4'), {}, null],
    ['Ctrl+0 is no view', ctrl('0'), {}, null],
    ['Ctrl+K opens the palette', ctrl('k'), {}, { kind: 'togglePalette' }],
    ['Ctrl+K with Caps Lock', ctrl('K'), {}, { kind: 'togglePalette' }],
    ['Ctrl+K closes the open palette, itself a dialog', ctrl('k'), { paletteOpen: true, dialogOpen: true }, { kind: 'togglePalette' }],
    ['Ctrl+K under another dialog', ctrl('k'), { dialogOpen: true }, null],
    ['Ctrl+1 while a menu or list box is open', ctrl('1'), { dialogOpen: true }, null],
    ['Ctrl+Shift+S toggles the pane', ctrl('S', { shiftKey: true }), {}, { kind: 'togglePane' }],
    ['Ctrl+S without Shift', ctrl('s'), {}, null],
    ['Ctrl+, opens settings', ctrl(','), {}, { kind: 'openSettings' }],
    ['Ctrl+, closes open settings', ctrl(','), { settingsOpen: true }, { kind: 'closeSettings' }],
    ['Ctrl+, with settings and a dialog over them', ctrl(','), { settingsOpen: true, dialogOpen: true }, null],
    ['Ctrl+1 with settings open', ctrl('1'), { settingsOpen: true }, null],
    ['Ctrl+K with settings open', ctrl('k'), { settingsOpen: true }, null],
    ['Escape closes an open case', key('Escape'), { caseOpen: true }, { kind: 'closeCase' }],
    ['Escape without a case', key('Escape'), {}, null],
    ['Escape with a case under a dialog', key('Escape'), { caseOpen: true, dialogOpen: true }, null],
    ['Escape ending a composition', key('Escape', { isComposing: true }), { caseOpen: true }, null],
    ['Escape cancelling a dictation in a case', key('Escape'), { caseOpen: true, dictating: true }, null],
    ['Escape seen as keyCode 229', key('Escape', { keyCode: 229 }), { caseOpen: true }, null],
    ['a plain digit', key('1'), {}, null],
  ])('%s', (_name, pressed, context, expected) => {
    expect(resolveShortcut(pressed, { ...calm, ...context })).toEqual(expected);
  });
});
