import { RAIL_VIEWS, type RailView } from './navigation';

export interface ShortcutKey {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  isComposing: boolean;
  keyCode: number;
}

export interface ShortcutContext {
  platform: string;
  /** A dialog, alert dialog, menu or list box is in the document. */
  dialogOpen: boolean;
  paletteOpen: boolean;
  settingsOpen: boolean;
  caseOpen: boolean;
  /** A dictation's speech bar is shown: its own listener takes Escape to cancel it. */
  dictating: boolean;
}

export type ShortcutAction =
  | { kind: 'closeSettings' }
  | { kind: 'togglePalette' }
  | { kind: 'view'; view: RailView }
  | { kind: 'togglePane' }
  | { kind: 'openSettings' }
  | { kind: 'closeCase' };

// keyCode 229 is what browsers report for keys that an input method takes.
const composing = (key: ShortcutKey) => key.isComposing || key.keyCode === 229;

/** The frame's answer to one key press, or null when the frame leaves it alone. */
export function resolveShortcut(key: ShortcutKey, context: ShortcutContext): ShortcutAction | null {
  const command = context.platform.startsWith('Mac') ? key.metaKey : key.ctrlKey;
  if (!command) {
    // Escape during a composition or a dictation cancels that, not the case page under it.
    if (key.key === 'Escape' && context.caseOpen && !context.dialogOpen && !context.dictating && !composing(key)) return { kind: 'closeCase' };
    return null;
  }
  const pressed = key.key.toLowerCase();
  if (context.settingsOpen) return pressed === ',' && !context.dialogOpen ? { kind: 'closeSettings' } : null;
  if (pressed === 'k') return context.paletteOpen || !context.dialogOpen ? { kind: 'togglePalette' } : null;
  if (context.dialogOpen) return null;
  const digit = Number.parseInt(pressed, 10);
  if (pressed.length === 1 && digit >= 1 && digit <= 9) return { kind: 'view', view: RAIL_VIEWS[digit - 1] };
  if (key.shiftKey && pressed === 's') return { kind: 'togglePane' };
  if (pressed === ',') return { kind: 'openSettings' };
  return null;
}

const DIALOG_ROLES = '[role="dialog"], [role="alertdialog"], [role="menu"], [role="listbox"]';

export function dialogInDocument(doc: Document = document): boolean {
  return doc.querySelector(DIALOG_ROLES) !== null;
}
