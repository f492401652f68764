import type { ApiRecord, CloudFile } from '@vemo/norvane-api';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';

/** One cloud material of the case as the materials tab knows it. */
export interface MaterialRow {
  id: string;
  fileId: string;
  title: string;
  filename: string;
  contentType: string;
  category: string;
  analysisStatus: string;
  analysisError: string | null;
  summary: string | null;
  pinned: boolean;
  updatedAt: string;
  version: number;
}

export interface StatusLook {
  label: string;
  tone: BadgeVariant;
}

export const ANALYSIS_STATUSES: Readonly<Record<string, StatusLook>> = {
  awaiting_ocr: { label: '识别中', tone: 'default' },
  processing: { label: '解析中', tone: 'default' },
  completed: { label: '已解析', tone: 'good' },
  failed: { label: '解析失败', tone: 'bad' },
};

export const INDEX_STATUSES: Readonly<Record<string, StatusLook>> = {
  indexing: { label: '索引建立中', tone: 'default' },
  ready: { label: '可被问答检索', tone: 'good' },
  failed: { label: '索引失败', tone: 'bad' },
};

export const UNNAMED_MATERIAL = '未命名材料';

export const isFinalAnalysis = (status: string): boolean => status === 'completed' || status === 'failed';

/** An unknown status shows as its own code with the default tone. */
export const analysisLook = (status: string): StatusLook => ANALYSIS_STATUSES[status] ?? { label: status, tone: 'default' };

const record = (value: unknown): ApiRecord => (typeof value === 'object' && value !== null ? (value as ApiRecord) : {});
const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

/** A row from a material record {material, analysis, file} of the materials service. */
export function materialRowOf(answer: unknown): MaterialRow {
  const { material: rawMaterial, analysis: rawAnalysis, file: rawFile } = record(answer);
  const material = record(rawMaterial);
  const analysis = record(rawAnalysis);
  const file = record(rawFile);
  const title = text(material.title);
  return {
    id: text(material.id),
    fileId: text(material.fileId) || text(file.id),
    title,
    filename: text(file.filename) || title || UNNAMED_MATERIAL,
    contentType: text(file.contentType),
    category: text(material.categoryOverride) || text(material.category),
    analysisStatus: text(analysis.status) || 'awaiting_ocr',
    analysisError: textOrNull(analysis.error),
    summary: textOrNull(analysis.summary),
    pinned: material.pinned === true,
    updatedAt: text(material.updatedAt),
    version: typeof material.version === 'number' ? material.version : 0,
  };
}

/** The row of an attach's answer: the material, possibly wrapped with its analysis and file. */
export function attachedRow(answer: ApiRecord, file: CloudFile, fileName: string): MaterialRow {
  const wrapped = typeof answer.material === 'object' && answer.material !== null;
  return materialRowOf(wrapped ? { file: { filename: fileName, ...file }, ...answer } : { material: answer, file: { filename: fileName, ...file } });
}
