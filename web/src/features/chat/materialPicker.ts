import type { ReferenceItem } from '../../shared/referenceSet';

/** From this many materials on, the panel offers a search. */
export const MATERIAL_SEARCH_FROM = 6;

/** Materials whose title or category holds the query, case-insensitively; a blank query keeps them all. */
export function filterMaterials(materials: readonly ReferenceItem[], query: string): ReferenceItem[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return [...materials];
  return materials.filter((m) => m.title.toLowerCase().includes(needle) || m.category.toLowerCase().includes(needle));
}

/** Typing "@" at the end of the question opens the panel; picking takes that one "@" away. */
export const endsWithAt = (text: string): boolean => text.endsWith('@');
export const withoutTrailingAt = (text: string): string => (endsWithAt(text) ? text.slice(0, -1) : text);
