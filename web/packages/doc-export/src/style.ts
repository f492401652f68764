// The export style: one per computer, normalised field by field so a bad stored value never breaks an export.

export type TemplateId = 'standard' | 'pleading' | 'letter' | 'opinion' | 'compact';

export interface Letterhead {
  firmName: string;
  address: string;
  postalCode: string;
  phone: string;
  lawyer: string;
  licenseNo: string;
  docNo: string;
  logo: string;
}

export interface ExportStyle {
  template: TemplateId;
  followTemplate: boolean;
  bodyFont: string;
  bodySize: number;
  lineHeight: number;
  marginMm: number;
  signature: string;
  letterhead: Letterhead;
  showDate: boolean;
  blankLines: boolean;
}

export const TEMPLATE_IDS: readonly TemplateId[] = ['standard', 'pleading', 'letter', 'opinion', 'compact'];

const kLetterheadLimits: Record<keyof Letterhead, number> = {
  firmName: 60,
  address: 120,
  postalCode: 10,
  phone: 40,
  lawyer: 40,
  licenseNo: 40,
  docNo: 30,
  logo: 400_000,
};

const kLogoPattern = /^data:image\/(png|jpg|jpeg);base64,[A-Za-z0-9+/=]+$/;

export function emptyLetterhead(): Letterhead {
  return { firmName: '', address: '', postalCode: '', phone: '', lawyer: '', licenseNo: '', docNo: '', logo: '' };
}

export function defaultExportStyle(): ExportStyle {
  return {
    template: 'standard',
    followTemplate: true,
    bodyFont: '宋体',
    bodySize: 10.5,
    lineHeight: 1.7,
    marginMm: 20,
    signature: '',
    letterhead: emptyLetterhead(),
    showDate: false,
    blankLines: false,
  };
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

// Cuts by code point so a cut never leaves half of a surrogate pair.
function cut(text: string, max: number): string {
  const points = Array.from(text);
  return points.length <= max ? text : points.slice(0, max).join('');
}

function trimmedText(value: unknown, max: number): string {
  return typeof value === 'string' ? cut(value.trim(), max) : '';
}

function numberIn(value: unknown, min: number, max: number, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) && value >= min && value <= max ? value : fallback;
}

function booleanOr(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

function normaliseLetterhead(value: unknown): Letterhead {
  const source = isRecord(value) ? value : {};
  const letterhead = emptyLetterhead();
  for (const key of Object.keys(kLetterheadLimits) as (keyof Letterhead)[]) {
    letterhead[key] = trimmedText(source[key], kLetterheadLimits[key]);
  }
  // A logo is all or nothing: a cut or malformed data URL would only fail later, in the middle of an export.
  const raw = typeof source.logo === 'string' ? source.logo.trim() : '';
  letterhead.logo = raw.length <= kLetterheadLimits.logo && kLogoPattern.test(raw) ? raw : '';
  return letterhead;
}

/** Any value (stored JSON, a form) as a valid style; every field falls back to its default on its own. */
export function normaliseExportStyle(value: unknown): ExportStyle {
  const source = isRecord(value) ? value : {};
  const defaults = defaultExportStyle();
  const bodyFont = typeof source.bodyFont === 'string' ? source.bodyFont.trim() : '';
  return {
    template: TEMPLATE_IDS.includes(source.template as TemplateId) ? (source.template as TemplateId) : defaults.template,
    followTemplate: booleanOr(source.followTemplate, defaults.followTemplate),
    bodyFont: bodyFont === '' ? defaults.bodyFont : bodyFont,
    bodySize: numberIn(source.bodySize, 8, 18, defaults.bodySize),
    lineHeight: numberIn(source.lineHeight, 1, 3, defaults.lineHeight),
    marginMm: numberIn(source.marginMm, 10, 40, defaults.marginMm),
    signature: trimmedText(source.signature, 200),
    letterhead: normaliseLetterhead(source.letterhead),
    showDate: booleanOr(source.showDate, defaults.showDate),
    blankLines: booleanOr(source.blankLines, defaults.blankLines),
  };
}
