import type { ApiRecord } from '@vemo/norvane-api';
import type { Dossier, DossierDocument, DossierSource } from '@vemo/doc-export';
import { UNREADABLE_REASON, UNSUPPORTED_REASON } from '@vemo/doc-export/reasons';
import { dossierFileName, dossierParty, materialDay, treatmentOf } from './dossierInput';

export const DETAIL_NOT_LOADED = '案件详情还没加载完成，稍后再归档';
export const DOSSIER_FAILED = '生成卷宗失败';

/** A cloud material as the dossier needs it (the materials tab's rows have this shape). */
export interface DossierMaterial {
  id: string;
  fileId: string;
  title: string;
  filename: string;
  contentType: string;
  category: string;
  updatedAt: string;
}

/** The case's particulars for the cover, from the loaded matter detail. */
export type DossierCase = Pick<Dossier, 'title' | 'caseNo' | 'court' | 'cause' | 'caseType' | 'role'>;

export interface BuiltDossier {
  bytes: Uint8Array;
  /** Characters no embedded font has; they print as boxes. */
  uncovered: string[];
}

export interface DossierRunDeps {
  listParties(): Promise<ApiRecord[]>;
  downloadUrl(fileId: string): Promise<{ url: string }>;
  /** A signed address: fetched without the bearer header. */
  fetchFile(url: string): Promise<Response>;
  build(dossier: Dossier): Promise<BuiltDossier>;
  save(fileName: string, content: Blob): Promise<string>;
}

export interface DossierResult {
  savedPath: string;
  fileName: string;
  uncovered: string[];
}

export type Progress = (text: string) => void;

async function sourceOf(deps: DossierRunDeps, material: DossierMaterial): Promise<DossierSource> {
  const treatment = treatmentOf(material.contentType);
  if (treatment === '占位页') return { kind: 'placeholder', reason: UNSUPPORTED_REASON };
  try {
    const { url } = await deps.downloadUrl(material.fileId);
    const answer = await deps.fetchFile(url);
    if (!answer.ok) throw new Error(String(answer.status));
    const bytes = new Uint8Array(await answer.arrayBuffer());
    if (treatment === '合并原件') return { kind: 'pdf', bytes };
    return { kind: 'image', image: { type: material.contentType === 'image/png' ? 'png' : 'jpg', bytes } };
  } catch {
    return { kind: 'placeholder', reason: UNREADABLE_REASON };
  }
}

/** Downloads the checked materials in list order, lays the dossier out and saves it into Downloads. */
export async function runDossier(
  deps: DossierRunDeps,
  caseInfo: DossierCase | null,
  summaryMarkdown: string,
  materials: readonly DossierMaterial[],
  progress: Progress,
): Promise<DossierResult> {
  progress('准备中…');
  if (!caseInfo) throw new Error(DETAIL_NOT_LOADED);
  const parties = await deps.listParties().then(
    (records) => records.map(dossierParty),
    () => [],
  );
  const documents: DossierDocument[] = [];
  for (const [index, material] of materials.entries()) {
    progress(`下载原件 ${index + 1} / ${materials.length}`);
    documents.push({
      title: material.title || material.filename,
      category: material.category,
      date: materialDay(material.updatedAt),
      source: await sourceOf(deps, material),
    });
  }
  progress('排版中…');
  const built = await deps.build({ ...caseInfo, parties, summaryMarkdown, documents });
  const fileName = dossierFileName(caseInfo.title);
  const savedPath = await deps.save(fileName, new Blob([built.bytes as BlobPart], { type: 'application/pdf' }));
  return { savedPath, fileName, uncovered: built.uncovered };
}
