// What Enter does inside a dialog form. Kept apart from the component so the rule can be read and tested alone.

export type EnterOutcome = 'default' | 'swallow' | 'submit';

export interface FormKeyEvent {
  key: string;
  keyCode?: number;
  isComposing?: boolean;
  metaKey: boolean;
  ctrlKey: boolean;
  target: EventTarget | null;
}

// Input types that hold a line of text; Enter in the others (checkbox, radio, buttons, file, range, colour)
// keeps the browser's own behaviour.
const NON_TEXT_INPUT_TYPES = new Set([
  'checkbox',
  'radio',
  'button',
  'submit',
  'reset',
  'image',
  'file',
  'range',
  'color',
  'hidden',
]);

const CHOOSER_SELECTOR =
  '[role="combobox"], [role="listbox"], [role="option"], [role="menu"], [role="menuitem"], [aria-expanded="true"]';

function isSingleLineInput(el: Element): boolean {
  return el.tagName === 'INPUT' && !NON_TEXT_INPUT_TYPES.has((el as HTMLInputElement).type);
}

export function enterOutcome(event: FormKeyEvent): EnterOutcome {
  if (event.key !== 'Enter') return 'default';
  // 229 is what browsers report while an input method still owns the key.
  if (event.isComposing || event.keyCode === 229) return 'swallow';
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return 'default';
  if (target.tagName === 'TEXTAREA') return event.metaKey || event.ctrlKey ? 'submit' : 'default';
  if (target.closest(CHOOSER_SELECTOR)) return isSingleLineInput(target) ? 'swallow' : 'default';
  if (isSingleLineInput(target)) return 'submit';
  return 'default';
}
