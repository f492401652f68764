import { Suspense, lazy } from 'react';
import { Input } from '@fluentui/react-components';
import { DATE_PLACEHOLDER, pickerDay, pickerLabel, type DatePickerProps } from './datePickerValue';

// The calendar is a chunk of its own, loaded when the first date field shows; until then the field
// shows its value read-only.
const CalendarField = lazy(() => import('./CalendarField').then((m) => ({ default: m.CalendarField })));

/** A date field with a calendar drop-down; its value is YYYY-MM-DD text, "" when empty. */
export function DatePicker(props: DatePickerProps) {
  const fallback = (
    <Input
      readOnly
      disabled={props.disabled}
      aria-label={props.ariaLabel}
      placeholder={props.placeholder ?? DATE_PLACEHOLDER}
      value={pickerLabel(pickerDay(props.value))}
    />
  );
  return (
    <Suspense fallback={fallback}>
      <CalendarField {...props} />
    </Suspense>
  );
}
