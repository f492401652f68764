import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { ATTACH_FAILED, QUICK_REVIEW_FAILED, QUICK_REVIEW_STARTED, quickReview } from '../../features/documents/contract/quickReview';
import type { MaterialRow } from '../../features/materials/materialRows';
import { toast } from '../../shared/toast';

/** 发起合同审查 from a case's material: the review goes into the case, then its workspace opens. */
export function quickReviewAction(main: CloudApi['main'], matterId: string, openWorkspace: (workspaceId: string) => void) {
  return async (material: MaterialRow): Promise<void> => {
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
