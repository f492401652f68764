import type { DocumentListRecord } from '@vemo/norvane-api';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';
import { isLive } from './documentController';
import { STATUS_LABELS } from './documentLabels';

/** A list row's badge: a live or failed drafting first, else the status (an unknown one reads 草稿). */
export function documentRowBadge(row: Pick<DocumentListRecord, 'status' | 'draftingStatus'>): { label: string; variant: BadgeVariant } {
  if (isLive(row.draftingStatus)) return { label: '起草中', variant: 'accent' };
  if (row.draftingStatus === 'failed') return { label: '起草失败', variant: 'bad' };
  const label = STATUS_LABELS[row.status];
  if (!label || row.status === 'draft') return { label: '草稿', variant: 'default' };
  return { label, variant: 'good' };
}
