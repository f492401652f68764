import type { ExportStyle, Letterhead } from './style';
import type { LayoutTemplate } from './templates';

/** Six full-width low lines, left for the value to be written by hand. */
export const BLANK = '＿＿＿＿＿＿';

export function formatChineseDate(date: Date): string {
  return `${date.getFullYear()}年${date.getMonth() + 1}月${date.getDate()}日`;
}

function filled(style: ExportStyle, field: keyof Letterhead): string {
  const value = style.letterhead[field];
  if (value !== '') return value;
  return style.blankLines ? BLANK : '';
}

export function docNumberLine(style: ExportStyle, date: Date): string {
  const suffix = `〔${date.getFullYear()}〕第　　号`;
  if (style.letterhead.docNo !== '') return style.letterhead.docNo + suffix;
  return style.blankLines ? BLANK + suffix : '';
}

export interface LetterheadTexts {
  firmName: string;
  contact: string;
  docNo: string;
}

export function letterheadBlock(style: ExportStyle, date: Date): LetterheadTexts {
  const items: [string, keyof Letterhead][] = [
    ['地址', 'address'],
    ['邮编', 'postalCode'],
    ['电话', 'phone'],
  ];
  const contact = items
    .map(([label, field]) => [label, filled(style, field)] as const)
    .filter(([, value]) => value !== '')
    .map(([label, value]) => `${label}：${value}`)
    .join('　');
  return { firmName: filled(style, 'firmName'), contact, docNo: docNumberLine(style, date) };
}

export function footerFirmLine(style: ExportStyle): string {
  const { firmName, address, phone } = style.letterhead;
  return [firmName, address, phone === '' ? '' : `电话：${phone}`].filter((item) => item !== '').join('　·　');
}

export function signatureLines(style: ExportStyle, template: LayoutTemplate, date: Date): string[] {
  const dateText = style.showDate ? formatChineseDate(date) : '';
  if (template.signatureBlock === 'simple') return [style.signature, dateText].filter((line) => line !== '');
  const lawyer = filled(style, 'lawyer');
  const licence = filled(style, 'licenseNo');
  return [
    lawyer === '' ? '' : `承办律师：${lawyer}`,
    licence === '' ? '' : `执业证号：${licence}`,
    style.signature !== '' ? style.signature : style.letterhead.firmName,
    dateText,
  ].filter((line) => line !== '');
}

export interface CoverFields {
  firmName: string;
  title: string;
  docNo: string;
  date: string;
}

export function coverFields(style: ExportStyle, title: string, date: Date): CoverFields {
  return {
    firmName: style.letterhead.firmName,
    title,
    docNo: docNumberLine(style, date),
    date: style.showDate ? formatChineseDate(date) : '',
  };
}
