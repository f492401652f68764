import { normaliseExportStyle, type ExportStyle, type TemplateId } from './style';

export interface Margins {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface TemplateMetrics {
  bodyFont: string;
  bodySize: number;
  lineHeight: number;
  /** Millimetres. */
  margins: Margins;
  titleSize: number;
  firstLineIndent: boolean;
}

export interface LayoutTemplate {
  id: TemplateId;
  name: string;
  description: string;
  metrics: TemplateMetrics;
  cover: boolean;
  letterheadTop: boolean;
  header: 'none' | 'firm-title';
  footer: 'none' | 'page' | 'firm-page';
  signatureBlock: 'simple' | 'formal';
}

const margins = (top: number, right: number, bottom: number, left: number): Margins => ({ top, right, bottom, left });

export const layoutTemplates: readonly LayoutTemplate[] = [
  {
    id: 'standard',
    name: '标准',
    description: '居中标题 + 正文 + 右对齐落款，不带抬头与页眉页脚',
    metrics: { bodyFont: '宋体', bodySize: 10.5, lineHeight: 1.7, margins: margins(20, 20, 20, 20), titleSize: 16, firstLineIndent: false },
    cover: false,
    letterheadTop: false,
    header: 'none',
    footer: 'none',
    signatureBlock: 'simple',
  },
  {
    id: 'pleading',
    name: '诉讼文书',
    description: '法院文书格式：三号仿宋、首行缩进、公文页边距、页脚页码',
    metrics: { bodyFont: '仿宋', bodySize: 16, lineHeight: 1.75, margins: margins(37, 26, 35, 28), titleSize: 22, firstLineIndent: true },
    cover: false,
    letterheadTop: false,
    header: 'none',
    footer: 'page',
    signatureBlock: 'simple',
  },
  {
    id: 'letter',
    name: '律师函',
    description: '首页律所抬头与文号，落款带承办律师与执业证号，页脚律所信息',
    metrics: { bodyFont: '仿宋', bodySize: 12, lineHeight: 1.6, margins: margins(25, 25, 25, 25), titleSize: 18, firstLineIndent: true },
    cover: false,
    letterheadTop: true,
    header: 'none',
    footer: 'firm-page',
    signatureBlock: 'formal',
  },
  {
    id: 'opinion',
    name: '法律意见书',
    description: '独立封面，正文页眉为律所与标题，页脚页码',
    metrics: { bodyFont: '宋体', bodySize: 12, lineHeight: 1.6, margins: margins(25, 25, 25, 25), titleSize: 16, firstLineIndent: false },
    cover: true,
    letterheadTop: false,
    header: 'firm-title',
    footer: 'page',
    signatureBlock: 'formal',
  },
  {
    id: 'compact',
    name: '紧凑',
    description: '小字号窄边距，页眉标题、页脚页码，适合内部审阅与卷宗',
    metrics: { bodyFont: '宋体', bodySize: 9.5, lineHeight: 1.4, margins: margins(15, 15, 15, 15), titleSize: 13, firstLineIndent: false },
    cover: false,
    letterheadTop: false,
    header: 'firm-title',
    footer: 'page',
    signatureBlock: 'simple',
  },
];

export function templateById(id: TemplateId): LayoutTemplate {
  return layoutTemplates.find((template) => template.id === id) ?? layoutTemplates[0];
}

export interface EffectiveMetrics extends TemplateMetrics {
  template: LayoutTemplate;
}

/** The template's metrics, or the user's body values around the template's title size and indent. */
export function effectiveMetrics(style: ExportStyle): EffectiveMetrics {
  const normalised = normaliseExportStyle(style);
  const template = templateById(normalised.template);
  if (template.id !== 'standard' && normalised.followTemplate) return { ...template.metrics, template };
  const side = normalised.marginMm;
  return {
    bodyFont: normalised.bodyFont,
    bodySize: normalised.bodySize,
    lineHeight: normalised.lineHeight,
    margins: margins(side, side, side, side),
    titleSize: template.metrics.titleSize,
    firstLineIndent: template.metrics.firstLineIndent,
    template,
  };
}
