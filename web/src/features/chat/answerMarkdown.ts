const MARKER = /\[([LCM])(\d{1,3})\]/g;
const FENCE = '```';

/** Markers outside fenced code become links to "#cite-…"; code keeps them as text. */
export function prepareMarkdown(text: string): string {
  const parts = text.split(FENCE);
  return parts.map((part, i) => (i % 2 === 1 ? part : part.replace(MARKER, (_m, kind: string, n: string) => `[${kind}${n}](#cite-${kind}${n})`))).join(FENCE);
}

export const CITE_PREFIX = '#cite-';
