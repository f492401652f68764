import type { FormEntry, Page, PageQuery, TemplateRecord } from '@vemo/norvane-api';
import { relatedDomains } from './documentLabels';

export type LibraryTab = 'forms' | 'related' | 'all' | 'firm';

/** What the dialog hands to its host. */
export interface DocumentPick {
  form: string;
  stance: string;
  templateId?: string;
  title: { main: string };
}

const LIBRARY_PAGE = 100;

/** The template library: its first page and, when the total exceeds a page, the second one; 200 at most. */
export async function loadLibrary(list: (query: PageQuery) => Promise<Page<TemplateRecord>>): Promise<TemplateRecord[]> {
  const first = await list({ current: 1, pageSize: LIBRARY_PAGE });
  const records = [...(first.records ?? [])];
  if (Number(first.total) > LIBRARY_PAGE) records.push(...((await list({ current: 2, pageSize: LIBRARY_PAGE })).records ?? []));
  return records.slice(0, LIBRARY_PAGE * 2);
}

const searchText = (text: string) => text.trim().toLowerCase();

/** Forms open to the stance (any with no stance chosen) whose label holds the search. */
export function visibleForms(forms: readonly FormEntry[], stance: string | null, search: string): FormEntry[] {
  const needle = searchText(search);
  return forms.filter(
    (entry) => (stance === null || (entry.stances ?? []).includes(stance)) && (entry.label ?? '').toLowerCase().includes(needle),
  );
}

export function visibleTemplates(
  templates: readonly TemplateRecord[],
  tab: Exclude<LibraryTab, 'forms'>,
  caseType: string | null | undefined,
  stance: string | null,
  search: string,
): TemplateRecord[] {
  const needle = searchText(search);
  const related = relatedDomains(caseType);
  const inTab = (template: TemplateRecord) =>
    tab === 'all' || (tab === 'related' ? related.includes(template.domain) : template.source === 'tenant');
  const matches = (template: TemplateRecord) =>
    [template.formLabel, template.title?.main, template.title?.sub].some((text) => (text ?? '').toLowerCase().includes(needle));
  return templates.filter((template) => inTab(template) && (stance === null || template.stance === stance) && matches(template));
}

/** The stance a picked form is drafted in: the chosen one when the form allows it, else the form's first, else claimant. */
export function formStance(entry: FormEntry, stance: string | null): string {
  if (stance !== null && (entry.stances ?? []).includes(stance)) return stance;
  return entry.stances?.[0] ?? 'claimant';
}
