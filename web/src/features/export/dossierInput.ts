import type { ApiRecord } from '@vemo/norvane-api';
import type { DossierParty } from '@vemo/doc-export';
import { monthDay, parseDay } from '../../shared/dates';

// What the dossier dialog turns the case's cloud records into: labels, the treatment of each material, the name
// the file is saved under.

export type Treatment = '合并原件' | '整页图片' | '占位页';

export function treatmentOf(contentType: string): Treatment {
  if (contentType === 'application/pdf') return '合并原件';
  if (contentType === 'image/png' || contentType === 'image/jpeg') return '整页图片';
  return '占位页';
}

/** "{title} · 卷宗.pdf" with slashes made harmless; "卷宗" for a blank title. */
export function dossierFileName(title: string): string {
  const safe = title.replace(/[/\\]/g, '_').trim();
  return `${safe === '' ? '卷宗' : safe} · 卷宗.pdf`;
}

/** "{M}月{D}日" of a material's last update, or null. */
export function materialDay(updatedAt: string): string | null {
  const day = parseDay(updatedAt);
  return day ? monthDay(day) : null;
}

const kCaseTypes: Readonly<Record<string, string>> = { civil: '民事', criminal: '刑事', administrative: '行政', arbitration: '仲裁', execution: '执行' };
const kSides: Readonly<Record<string, string>> = { ours: '我方', opposing: '对方', third: '第三方', neutral: '中立' };
const kPartyRoles: Readonly<Record<string, string>> = {
  plaintiff: '原告',
  defendant: '被告',
  third_party: '第三人',
  private_prosecutor: '自诉人',
  applicant: '申请人',
  respondent: '被申请人',
  appellant: '上诉人',
  appellee: '被上诉人',
  execution_applicant: '申请执行人',
  execution_respondent: '被执行人',
  compensation_claimant: '赔偿请求人',
  compensation_obligor: '赔偿义务机关',
  other: '其他',
};

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

export function caseTypeLabel(caseType: string): string | null {
  return kCaseTypes[caseType] ?? null;
}

/** A party record as the cover lists it; an unknown code shows as itself. */
export function dossierParty(record: ApiRecord): DossierParty {
  const side = text(record.side);
  const role = text(record.role);
  return { name: text(record.name), side: kSides[side] ?? side, role: kPartyRoles[role] ?? role };
}
