import { describe, expect, test } from 'vitest';
import { caseNoSentence, failedHeading, failedLine, resultSentence } from './importResult';

const TAIL = '。案件名、类型与角色已在云端，待办、期限与问答即刻可用；源文件仍保留在原位置，不会上传。';

describe('the result page', () => {
  test.each([
    [{ created: 3, linked: 0, kept: 0 }, 1, `新建 3 个云端案件，跳过 1 个目录${TAIL}`],
    [{ created: 0, linked: 0, kept: 3 }, 1, `3 个此前已关联，跳过 1 个目录${TAIL}`],
    [{ created: 1, linked: 2, kept: 3 }, 4, `新建 1 个云端案件，2 个关联到已有案件，3 个此前已关联，跳过 4 个目录${TAIL}`],
    [{ created: 0, linked: 1, kept: 0 }, 0, `1 个关联到已有案件${TAIL}`],
    [{ created: 0, linked: 0, kept: 0 }, 0, '源文件仍保留在原位置，不会上传。'],
  ])('%o with %i skipped', (counts, skipped, sentence) => {
    expect(resultSentence(counts, skipped)).toBe(sentence);
  });

  test('case numbers not written, and failures', () => {
    expect(caseNoSentence([])).toBeNull();
    expect(caseNoSentence(['甲诉乙', '丙诉丁'])).toBe('甲诉乙、丙诉丁 的案号没有写进云端，可在案件工作台「编辑案件信息」里补。');
    expect(failedHeading(1)).toBe('1 个案件没能创建到云端，本次未登记；重新导入同一文件夹即可重试：');
    expect(failedLine({ name: '甲诉乙', message: '云端同步失败' })).toBe('甲诉乙：云端同步失败');
  });
});
