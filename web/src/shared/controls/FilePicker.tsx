import type { RefObject } from 'react';

export interface FilePickerProps {
  /** The ref a button clicks to open the picker. */
  pickerRef: RefObject<HTMLInputElement | null>;
  accept: string;
  label: string;
  onPick: (file: File) => void;
}

/** A hidden one-file input; it empties itself after each pick, so the same file can be picked again. */
export function FilePicker({ pickerRef, accept, label, onPick }: FilePickerProps) {
  return (
    <input
      ref={pickerRef}
      type="file"
      hidden
      accept={accept}
      aria-label={label}
      onChange={(event) => {
        const file = event.target.files?.[0];
        event.target.value = '';
        if (file) onPick(file);
      }}
    />
  );
}
