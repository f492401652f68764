import type { CloudApi, WorkspaceRecord } from '@vemo/norvane-api';
import { newUuid } from '../../../platform/newUuid';
import { attachReview } from './reviewCalls';

export const QUICK_REVIEW_STARTED = '已发起合同审查，红线稿约两分钟后出来';
export const QUICK_REVIEW_FAILED = '发起合同审查失败';
export const ATTACH_FAILED = '审查已发起，但归入本案失败';

export interface QuickReviewResult {
  workspace: WorkspaceRecord;
  /** The review exists but could not be put into the case. */
  attachFailed: boolean;
}

/** A review of a material's file with stance neutral and preset standard; from a case it goes into that case. */
export async function quickReview(
  main: Pick<CloudApi['main'], 'contractReviews' | 'workspaces'>,
  material: { fileId: string; title: string },
  matterId: string | null,
): Promise<QuickReviewResult> {
  const title = material.title.trim();
  const created = await main.contractReviews.create({
    idempotencyKey: newUuid(),
    stance: 'neutral',
    presetKey: 'standard',
    fileId: material.fileId,
    ...(title ? { title } : {}),
  });
  const workspace = created.workspace as WorkspaceRecord;
  if (matterId === null) return { workspace, attachFailed: false };
  const attached = await attachReview(main, workspace.id, matterId).then(
    () => true,
    () => false,
  );
  return { workspace, attachFailed: !attached };
}
