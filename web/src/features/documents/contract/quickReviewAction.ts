import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import { toast } from '../../../shared/toast';
import { ATTACH_FAILED, QUICK_REVIEW_FAILED, QUICK_REVIEW_STARTED, quickReview } from './quickReview';

/** 发起合同审查 from a material's file: the review goes into the case, if any, then its workspace opens. */
export function quickReviewAction(main: CloudApi['main'], matterId: string | null, openWorkspace: (workspaceId: string) => void) {
  return async (material: { fileId: string; title: string }): Promise<void> => {
    try {
      const { workspace, attachFailed } = await quickReview(main, { fileId: material.fileId, title: material.title }, matterId);
      if (attachFailed) toast.warn(ATTACH_FAILED);
      else toast.success(QUICK_REVIEW_STARTED);
      openWorkspace(workspace.id);
    } catch (error) {
      toast.error(userMessage(error, QUICK_REVIEW_FAILED));
    }
  };
}
