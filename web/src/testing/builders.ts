import type { Tenant, User } from '@vemo/norvane-api';
import type { MaterialRow } from '../features/materials/materialRows';
import type { CaseCandidate, LocalCase } from '../platform/bridgeRecords';

// Records as the cloud returns them, with only what a test cares about spelled out.

export function tenant(id: string, name: string, type: Tenant['type'] = 'team'): Tenant {
  return { id, name, type };
}

export const personal = tenant('p-1', '张明', 'personal');
export const teamA = tenant('t-a', '明理律师事务所');
export const teamB = tenant('t-b', '衡平律师事务所');

export function user(fields: Partial<User> & { profile?: Partial<User['profile']> } = {}): User {
  return { email: 'zhang@example.cn', personalTenantId: 'p-1', ...fields, profile: { ...fields.profile } } as User;
}

/** A scanned case folder under "/案件", selected and ready to register as a plaintiff's case. */
export function caseCandidate(id: string, fields: Partial<CaseCandidate> = {}): CaseCandidate {
  return {
    id,
    sourcePath: `/案件/${id}`,
    folderName: id,
    suggestedName: id,
    caseNumber: null,
    role: '原告代理',
    stage: '',
    fileCount: 1,
    totalBytes: 0,
    latestModified: null,
    confidence: 90,
    status: 'ready',
    selected: true,
    sampleFiles: [],
    reasons: [],
    ...fields,
  };
}

/** A registration of the folder "/案件/{id}" without cloud case. */
export function localCase(id: string, fields: Partial<LocalCase> = {}): LocalCase {
  return {
    id,
    name: id,
    role: '原告代理',
    stage: '',
    sourcePath: `/案件/${id}`,
    fileCount: 1,
    latestModified: null,
    createdAt: 0,
    cloudCaseId: null,
    syncStatus: 'pending',
    ...fields,
  };
}

/** A recognised PDF material "材料{id}" of file "f-{id}", categorised 借条. */
export function materialRow(id: string, fields: Partial<MaterialRow> = {}): MaterialRow {
  return {
    id,
    fileId: `f-${id}`,
    title: `材料${id}`,
    filename: `材料${id}.pdf`,
    contentType: 'application/pdf',
    category: '借条',
    analysisStatus: 'completed',
    analysisError: null,
    summary: null,
    pinned: false,
    updatedAt: '2026-03-05T10:00:00Z',
    version: 1,
    ...fields,
  };
}
