import type { ApiRecord } from '@vemo/norvane-api';

/** A recorded event of a case; a revoked one stays listed with its `revokedAt`. */
export type MatterEvent = ApiRecord & { id: string; type?: string; occurredAt?: string; payload?: ApiRecord; revokedAt?: string | null };

/** What recording an event sends, besides its request id. */
export interface NewEvent {
  type: string;
  occurredAt: string;
  payload?: ApiRecord;
}
