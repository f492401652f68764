export interface LabelledOption {
  label: string;
  value: string;
}

/** Options longest label first, leaving out those without a label (which would match any text). */
export function byLongestLabel<T extends { label: string }>(options: readonly T[]): T[] {
  return options.filter((option) => option.label !== '').sort((a, b) => b.label.length - a.label.length);
}

/** The value of the option whose label occurs in the text or contains it, longest label first. */
export function matchOption(text: string, options: readonly LabelledOption[]): string | null {
  const wanted = text.trim();
  if (wanted === '') return null;
  const option = byLongestLabel(options).find((o) => wanted.includes(o.label) || o.label.includes(wanted));
  return option?.value ?? null;
}
