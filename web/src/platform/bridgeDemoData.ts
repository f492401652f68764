import type { CaseCandidate, CaseFile, LocalCase, ScanResult } from './bridgeRecords';

// What a plain browser shows in place of the local disk. Every name is invented; times count back from a base
// (Unix seconds) so the data always looks recent.

export const DEMO_ROOT = '/home/lawyer/Documents/在办案件';

const MIB = 1024 * 1024;
const inRoot = (folder: string) => `${DEMO_ROOT}/${folder}`;

type DemoCandidate = Omit<CaseCandidate, 'sourcePath' | 'suggestedName' | 'latestModified'> & { age: number };

const CANDIDATES: DemoCandidate[] = [
  {
    id: 'demo-1',
    folderName: '青禾物业服务有限公司诉李某物业服务合同纠纷',
    caseNumber: null,
    role: '原告代理',
    stage: '审前准备',
    fileCount: 28,
    totalBytes: 36 * MIB,
    age: 7_200,
    confidence: 94,
    status: 'ready',
    selected: true,
    sampleFiles: ['起诉状.docx', '证据目录.pdf', '物业服务合同.pdf'],
    reasons: ['识别到起诉状与证据目录', '目录名包含双方当事人和案由'],
  },
  {
    id: 'demo-2',
    folderName: '赵某涉嫌合同诈骗案',
    caseNumber: '（2025）京0105刑初88号',
    role: '刑事辩护',
    stage: '审查起诉',
    fileCount: 16,
    totalBytes: 21 * MIB,
    age: 86_400,
    confidence: 91,
    status: 'ready',
    selected: true,
    sampleFiles: ['起诉意见书.pdf', '会见笔录-0718.docx', '阅卷材料.zip'],
    reasons: ['识别到刑事案号与会见笔录', '目录存在阅卷材料'],
  },
  {
    id: 'demo-3',
    folderName: '周某与远帆网络科技有限公司劳动争议',
    caseNumber: null,
    role: '待确认',
    stage: '仲裁',
    fileCount: 9,
    totalBytes: 8 * MIB,
    age: 172_800,
    confidence: 72,
    status: 'review',
    selected: true,
    sampleFiles: ['劳动合同.pdf', '工资流水.xlsx', '仲裁通知书.pdf'],
    reasons: ['识别到仲裁通知书', '未能确认代理方角色'],
  },
  {
    id: 'demo-4',
    folderName: '法律顾问资料',
    caseNumber: null,
    role: '待确认',
    stage: '材料整理',
    fileCount: 3,
    totalBytes: 680 * 1024,
    age: 604_800,
    confidence: 39,
    status: 'excluded',
    selected: false,
    sampleFiles: ['报价单.xlsx', '服务方案.docx'],
    reasons: ['未识别到案件特征', '建议排除或手动补充'],
  },
];

export function demoCandidates(base: number): CaseCandidate[] {
  return CANDIDATES.map(({ age, ...candidate }) => ({
    ...candidate,
    sourcePath: inRoot(candidate.folderName),
    suggestedName: candidate.folderName,
    latestModified: base - age,
    sampleFiles: [...candidate.sampleFiles],
    reasons: [...candidate.reasons],
  }));
}

export function demoScan(base: number): ScanResult {
  return { rootPath: DEMO_ROOT, scannedFolders: 12, scannedFiles: 156, elapsedMs: 618, candidates: demoCandidates(base) };
}

const REGISTERED_NAME = '明川置业有限公司建设工程施工合同纠纷';

export function demoRegistration(base: number): LocalCase {
  return {
    id: 'case-existing-1',
    name: REGISTERED_NAME,
    role: '被告代理',
    stage: '举证期',
    sourcePath: inRoot(REGISTERED_NAME),
    fileCount: 42,
    latestModified: base - 3_600,
    createdAt: base - 864_000,
    cloudCaseId: null,
    syncStatus: 'pending',
  };
}

export function demoCaseFiles(base: number): CaseFile[] {
  return [
    {
      clientFileId: 'demo-file-1',
      name: '起诉状.docx',
      relativePath: '起诉状.docx',
      mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
      sizeBytes: '48213',
      modifiedAt: base - 7_200,
    },
    {
      clientFileId: 'demo-file-2',
      name: '证据目录.pdf',
      relativePath: '证据材料/证据目录.pdf',
      mimeType: 'application/pdf',
      sizeBytes: '182930',
      modifiedAt: base - 86_400,
    },
    {
      clientFileId: 'demo-file-3',
      name: '物业服务合同.pdf',
      relativePath: '证据材料/物业服务合同.pdf',
      mimeType: 'application/pdf',
      sizeBytes: '1204880',
      modifiedAt: base - 259_200,
    },
  ];
}
