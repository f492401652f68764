import { useEffect, type ReactNode } from 'react';
import {
  Button,
  Link,
  Toast,
  ToastBody,
  ToastTitle,
  Toaster,
  useToastController,
  type ToastIntent,
} from '@fluentui/react-components';

export const TOASTER_ID = 'vemo-app-toaster';
const SHORT_TOAST_MS = 4000;

export interface ToastAction {
  label: string;
  onClick: () => void;
}

export interface ToastOptions {
  action?: ToastAction;
}

interface MountedToaster {
  show: (id: string, intent: ToastIntent, content: ReactNode, timeout: number) => void;
  close: (id: string) => void;
}

let mounted: MountedToaster | null = null;
let shown = 0;

// Errors and warnings stay until closed, so they carry a close link.
function ToastContent({ id, sticky, text, action }: { id: string; sticky: boolean; text: string; action?: ToastAction }) {
  return (
    <Toast>
      <ToastTitle
        action={
          sticky ? (
            <Link as="button" onClick={() => mounted?.close(id)}>
              关闭
            </Link>
          ) : undefined
        }
      >
        {text}
      </ToastTitle>
      {action && (
        <ToastBody>
          <Button
            size="small"
            onClick={() => {
              action.onClick();
              mounted?.close(id);
            }}
          >
            {action.label}
          </Button>
        </ToastBody>
      )}
    </Toast>
  );
}

function show(intent: ToastIntent, text: string, options?: ToastOptions): void {
  if (!mounted) {
    console.warn('toast 在 Toaster 挂载前被调用，消息被丢弃：', text);
    return;
  }
  shown += 1;
  const id = `vemo-toast-${shown}`;
  const sticky = intent === 'error' || intent === 'warning';
  mounted.show(id, intent, <ToastContent id={id} sticky={sticky} text={text} action={options?.action} />, sticky ? -1 : SHORT_TOAST_MS);
}

export const toast = {
  success: (text: string, options?: ToastOptions) => show('success', text, options),
  info: (text: string, options?: ToastOptions) => show('info', text, options),
  warn: (text: string, options?: ToastOptions) => show('warning', text, options),
  error: (text: string, options?: ToastOptions) => show('error', text, options),
};

/** The one toaster of the page, at the bottom end of the window. */
export function AppToaster() {
  const { dispatchToast, dismissToast } = useToastController(TOASTER_ID);
  useEffect(() => {
    const self: MountedToaster = {
      show: (id, intent, content, timeout) => dispatchToast(content, { toastId: id, intent, timeout }),
      close: (id) => dismissToast(id),
    };
    mounted = self;
    return () => {
      if (mounted === self) mounted = null;
    };
  }, [dispatchToast, dismissToast]);
  return <Toaster toasterId={TOASTER_ID} position="bottom-end" pauseOnHover />;
}
