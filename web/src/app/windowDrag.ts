import { isDesktopShell } from '../platform/shell';

const HEADER_AREAS = ['.app-rail', '.pane-header', '.pane-toolbar', '.page-heading-row', '.case-header', '.chat-conversation-header', '.settings-side'].join(', ');
const INTERACTIVE = [
  'button',
  'a',
  'input',
  'textarea',
  'select',
  'label',
  '[role="button"]',
  '[role="tab"]',
  '[role="menuitem"]',
  '[role="option"]',
  '[role="combobox"]',
  '[contenteditable=""]',
  '[contenteditable="true"]',
  '[data-no-drag]',
  // The shell drags these itself.
  '[data-vemo-drag-region]',
].join(', ');

/** Whether a primary press on this element moves the window. */
export function startsWindowDrag(target: Element | null): boolean {
  if (!target || !target.closest(HEADER_AREAS)) return false;
  if (target.closest(INTERACTIVE)) return false;
  return !(target instanceof HTMLElement && target.isContentEditable);
}

/** Header areas move the window inside the shell; a double press maximises or restores it. */
export function installWindowDrag(doc: Document = document): void {
  doc.addEventListener('mousedown', (event) => {
    if (!isDesktopShell() || event.button !== 0) return;
    if (!startsWindowDrag(event.target instanceof Element ? event.target : null)) return;
    event.preventDefault();
    // The window module loads on the first drag, not at boot.
    void import('../platform/appWindow').then((win) => (event.detail === 2 ? win.toggleMaximize() : win.startDragging()));
  });
}
