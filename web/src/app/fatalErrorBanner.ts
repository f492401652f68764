// One red line at the top of the window for anything that escaped every handler; the app keeps running below it.

export const BANNER_ID = 'fatal-error-banner';
const IGNORED_REJECTION = /resource id \d+ is invalid/i;

// The message of an Error or of any object that carries a text `message`.
function messageField(value: unknown): string | undefined {
  if (value instanceof Error) return value.message;
  if (value && typeof value === 'object' && typeof (value as { message?: unknown }).message === 'string') {
    return (value as { message: string }).message;
  }
  return undefined;
}

// The fullest text there is: an Error's stack, else its message, the text itself, or the value written out.
function describe(error: unknown): string {
  if (error instanceof Error && error.stack) return error.stack;
  if (typeof error === 'string') return error;
  return messageField(error) ?? String(error);
}

function messageOf(reason: unknown): string {
  return messageField(reason) ?? (typeof reason === 'string' ? reason : '');
}

export function showFatalError(text: string, doc: Document = document): void {
  if (doc.getElementById(BANNER_ID)) return;
  const banner = doc.createElement('div');
  banner.id = BANNER_ID;
  banner.setAttribute('role', 'alert');
  Object.assign(banner.style, {
    position: 'fixed',
    top: '0',
    left: '0',
    right: '0',
    zIndex: '99999',
    background: '#b91c1c',
    color: '#ffffff',
    fontFamily: 'monospace',
    fontSize: '12px',
    lineHeight: '1.5',
    padding: '8px 12px',
    whiteSpace: 'pre-wrap',
  });
  // Error texts may carry markup from anywhere; they are shown as text, never parsed.
  banner.textContent = `未捕获错误：${text}`;
  (doc.body ?? doc.documentElement).appendChild(banner);
}

export function installFatalErrorBanner(win: Window = window): void {
  win.addEventListener('error', (event: ErrorEvent) => {
    const error: unknown = event.error;
    showFatalError(error === undefined || error === null ? event.message : describe(error), win.document);
  });
  win.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    if (IGNORED_REJECTION.test(messageOf(event.reason))) {
      event.preventDefault();
      return;
    }
    showFatalError(describe(event.reason), win.document);
  });
}
