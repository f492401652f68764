import type { ApiRecord } from '@vemo/norvane-api';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';
import { formLabel, stanceLabel } from '../../shared/documentKinds';

// The firm's own templates: what the list shows of them, the actions each offers, and the editor's rules.

export const MAX_TEMPLATE_NAME = 60;

export type FirmTemplateStatus = 'draft' | 'active' | 'retired';

export const FIRM_TEMPLATE_STATUS: Readonly<Record<FirmTemplateStatus, { label: string; badge: BadgeVariant }>> = {
  draft: { label: '草稿', badge: 'warn' },
  active: { label: '启用中', badge: 'good' },
  retired: { label: '已退役', badge: 'ghost' },
};

export interface FirmTemplate {
  id: string;
  name: string;
  status: FirmTemplateStatus;
  version: number;
  baseTemplateId: string;
  baseVersion: number;
  baseOutdated: boolean;
  updatedAt: string;
  patch: Record<string, unknown>;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export function readFirmTemplate(r: ApiRecord): FirmTemplate {
  const status = String(r.status ?? '');
  return {
    id: String(r.id ?? ''),
    name: typeof r.name === 'string' ? r.name : '',
    status: Object.hasOwn(FIRM_TEMPLATE_STATUS, status) ? (status as FirmTemplateStatus) : 'draft',
    version: Number(r.version ?? 0),
    baseTemplateId: String(r.baseTemplateId ?? ''),
    baseVersion: Number(r.baseVersion ?? 0),
    baseOutdated: r.baseOutdated === true,
    updatedAt: String(r.updatedAt ?? ''),
    patch: isObject(r.patch) ? r.patch : {},
  };
}

export type TemplateAction = 'edit' | 'activate' | 'retire' | 'remove';

/** The menu of a template, in order: 启用 unless it is active, 退役 only while it is. */
export function templateActions(status: FirmTemplateStatus): TemplateAction[] {
  return ['edit', status === 'active' ? 'retire' : 'activate', 'remove'];
}

export interface PlatformTemplate {
  templateId: string;
  label: string;
}

/** A platform template as the base choice names it: its title with its form and stance. */
export function readPlatformTemplate(r: ApiRecord): PlatformTemplate {
  const title = isObject(r.title) && typeof r.title.main === 'string' ? r.title.main : '';
  return {
    templateId: String(r.templateId ?? ''),
    label: `${title}（${formLabel(String(r.form ?? ''))} · ${stanceLabel(String(r.stance ?? ''))}）`,
  };
}

export type PatchReading = { ok: true; patch: Record<string, unknown> } | { ok: false; message: string };

/** The patch text of the editor: blank is {}, otherwise a JSON object (neither null nor an array). */
export function readPatch(text: string): PatchReading {
  if (text.trim() === '') return { ok: true, patch: {} };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : '';
    return { ok: false, message: message || 'patch 不是合法的 JSON' };
  }
  return isObject(value) ? { ok: true, patch: value } : { ok: false, message: 'patch 必须是 JSON 对象' };
}

/** The patch as the editor shows it: two-space indented JSON. */
export const patchText = (patch: Record<string, unknown>): string => JSON.stringify(patch, null, 2);

export interface TemplateDraft {
  baseTemplateId: string | null;  // null when editing
  name: string;
  patchText: string;
}

export type DraftCheck = { ok: true; name: string; patch: Record<string, unknown> } | { ok: false; message: string };

/** What saving the editor would send, or the first problem in the order the editor reports them. */
export function checkDraft(draft: TemplateDraft, creating: boolean): DraftCheck {
  const name = draft.name.trim();
  if (name === '') return { ok: false, message: '请填写模板名称' };
  const patch = readPatch(draft.patchText);
  if (!patch.ok) return patch;
  if (creating && !draft.baseTemplateId) return { ok: false, message: '请选择基模板' };
  return { ok: true, name, patch: patch.patch };
}
