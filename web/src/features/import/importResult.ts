import type { ImportSummary } from './cloudSync';

const CLOUD_READY = '。案件名、类型与角色已在云端，待办、期限与问答即刻可用；';
const FILES_STAY = '源文件仍保留在原位置，不会上传。';

/** The result page's first sentence: every count above zero, then what the user can rely on. */
export function resultSentence(summary: Pick<ImportSummary, 'created' | 'linked' | 'kept'>, skipped: number): string {
  const parts = [
    summary.created > 0 ? `新建 ${summary.created} 个云端案件` : '',
    summary.linked > 0 ? `${summary.linked} 个关联到已有案件` : '',
    summary.kept > 0 ? `${summary.kept} 个此前已关联` : '',
    skipped > 0 ? `跳过 ${skipped} 个目录` : '',
  ].filter((part) => part !== '');
  return parts.length > 0 ? `${parts.join('，')}${CLOUD_READY}${FILES_STAY}` : FILES_STAY;
}

/** The cases created without their case number; null when every number was written. */
export function caseNoSentence(names: readonly string[]): string | null {
  if (names.length === 0) return null;
  return `${names.join('、')} 的案号没有写进云端，可在案件工作台「编辑案件信息」里补。`;
}

export function failedHeading(count: number): string {
  return `${count} 个案件没能创建到云端，本次未登记；重新导入同一文件夹即可重试：`;
}

export function failedLine(failure: { name: string; message: string }): string {
  return `${failure.name}：${failure.message}`;
}
