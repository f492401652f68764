import type { FormEvent, KeyboardEvent, ReactNode } from 'react';
import { Button, DialogSurface, type ButtonProps } from '@fluentui/react-components';
import { enterOutcome } from './enterRule';

export interface DialogFormProps {
  onSubmit: () => void;
  disabled?: boolean;
  className?: string;
  children: ReactNode;
}

/** A form without the browser's own validation; Enter follows the dialog rule. */
export function DialogForm({ onSubmit, disabled = false, className, children }: DialogFormProps) {
  const submit = () => {
    if (!disabled) onSubmit();
  };
  const onFormSubmit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    submit();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLFormElement>) => {
    const outcome = enterOutcome({
      key: event.key,
      keyCode: event.keyCode,
      isComposing: event.nativeEvent.isComposing,
      metaKey: event.metaKey,
      ctrlKey: event.ctrlKey,
      target: event.target,
    });
    if (outcome === 'default') return;
    event.preventDefault();
    if (outcome === 'submit') submit();
  };
  return (
    <form noValidate className={className} onSubmit={onFormSubmit} onKeyDown={onKeyDown}>
      {children}
    </form>
  );
}

export interface SubmitButtonProps {
  disabled?: boolean;
  icon?: ButtonProps['icon'];
  className?: string;
  children: ReactNode;
}

export function SubmitButton({ disabled, icon, className, children }: SubmitButtonProps) {
  return (
    <Button type="submit" appearance="primary" disabled={disabled} icon={icon} className={className}>
      {children}
    </Button>
  );
}

export interface FormDialogSurfaceProps extends DialogFormProps {
  surfaceClassName?: string;
}

/** The surface of a dialog whose content is one dialog form. */
export function FormDialogSurface({ surfaceClassName, ...form }: FormDialogSurfaceProps) {
  return (
    <DialogSurface className={surfaceClassName}>
      <DialogForm {...form} />
    </DialogSurface>
  );
}
