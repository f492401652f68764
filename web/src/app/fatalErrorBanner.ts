// One red line at the top of the window for anything that escaped every handler; the app keeps running below it.

export const BANNER_ID = 'fatal-error-banner';
const IGNORED_REJECTION = /resource id \d+ is invalid/i;

function describe(error: unknown): string {
  if (error instanceof Error) return error.stack || error.message;
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return String(error);
}

function messageOf(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (reason && typeof reason === 'object' && typeof (reason as { message?: unknown }).message === 'string') {
    return (reason as { message: string }).message;
  }
  return typeof reason === 'string' ? reason : '';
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
    const error = event.error;
    showFatalError(error instanceof Error && error.stack ? error.stack : describeEventError(event), win.document);
  });
  win.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    if (IGNORED_REJECTION.test(messageOf(event.reason))) {
      event.preventDefault();
      return;
    }
    showFatalError(describe(event.reason), win.document);
  });
}

function describeEventError(event: ErrorEvent): string {
  if (event.error instanceof Error) return event.error.message;
  if (event.error !== undefined && event.error !== null) return describe(event.error);
  return event.message;
}
