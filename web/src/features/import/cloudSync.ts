import { ApiError, type CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { CaseCandidate, LocalCase } from '../../platform/bridgeRecords';
import { matterRoleOf, type MatterRole } from './localRoles';

export const ROLE_MISSING = '角色还没选，不能创建云端案件';
export const SYNC_FAILED = '云端同步失败';

/** What the cloud step needs: the matter calls and the two registry writes. */
export interface SyncDeps {
  main: Pick<CloudApi['main'], 'createMatter' | 'updateMatter' | 'getMatter'>;
  bindCloudCase: (localCaseId: string, cloudCaseId: string) => Promise<void>;
  deleteLocalCase: (id: string) => Promise<void>;
}

export interface SyncContext {
  /** Folder path → the matter the user chose to link it to. */
  existing: ReadonlyMap<string, string>;
  /** The ids of every matter the case list holds. */
  cloudIds: ReadonlySet<string>;
}

export interface ImportSummary {
  created: number;
  linked: number;
  kept: number;
  /** Names of registrations whose case number the cloud did not take. */
  caseNoFailed: string[];
  failed: Array<{ name: string; message: string }>;
}

export type SyncOutcome = 'linked' | 'created' | 'created-no-caseno';

/** A new matter from the registration, bound to it; a refused case number does not fail the case. */
export async function createCloudCaseForLocal(
  deps: SyncDeps,
  registration: LocalCase,
  mapping: MatterRole,
  caseNo: string | null,
): Promise<{ matterId: string; caseNoFailed: boolean }> {
  const { matter } = await deps.main.createMatter({
    title: registration.name,
    caseType: mapping.caseType,
    role: mapping.role,
    causeCode: null,
    smallClaims: false,
    foreignRelated: false,
  });
  await deps.bindCloudCase(registration.id, matter.id);
  if (caseNo === null) return { matterId: matter.id, caseNoFailed: false };
  try {
    await deps.main.updateMatter(matter.id, { caseNo });
    return { matterId: matter.id, caseNoFailed: false };
  } catch {
    return { matterId: matter.id, caseNoFailed: true };
  }
}

/** Links the registration to the matter the user chose for its folder, else creates one from its own role. */
export async function syncLocalCase(deps: SyncDeps, registration: LocalCase, caseNo: string | null, context: SyncContext): Promise<SyncOutcome> {
  const chosen = context.existing.get(registration.sourcePath);
  if (chosen !== undefined) {
    await deps.bindCloudCase(registration.id, chosen);
    return 'linked';
  }
  const mapping = matterRoleOf(registration.role);
  if (!mapping) throw new Error(ROLE_MISSING);
  const { caseNoFailed } = await createCloudCaseForLocal(deps, registration, mapping, caseNo);
  return caseNoFailed ? 'created-no-caseno' : 'created';
}

type BoundState = 'kept' | 'gone';

/**
 * Whether the matter a registration is bound to still exists. The case list may be incomplete (cut at 500,
 * loaded before the last import), so a bound id it lacks is asked for: only a 404 lets the folder be linked
 * or created anew; any other failure throws and the registration stays as it is.
 */
async function boundMatterState(deps: SyncDeps, cloudCaseId: string, context: SyncContext): Promise<BoundState> {
  if (context.cloudIds.has(cloudCaseId)) return 'kept';
  try {
    await deps.main.getMatter(cloudCaseId);
    return 'kept';
  } catch (error) {
    if (error instanceof ApiError && error.status === 404) return 'gone';
    throw error;
  }
}

/**
 * The cloud step of an import, one registration after another in the order given. A failure stops only its
 * own registration; a registration made by this import (no cloud id yet) is removed again so that a later
 * import retries it.
 */
export async function syncImportedCases(
  deps: SyncDeps,
  registrations: LocalCase[],
  candidates: CaseCandidate[],
  context: SyncContext,
): Promise<ImportSummary> {
  const caseNumbers = new Map(candidates.map((candidate) => [candidate.sourcePath, candidate.caseNumber]));
  const summary: ImportSummary = { created: 0, linked: 0, kept: 0, caseNoFailed: [], failed: [] };
  for (const registration of registrations) {
    try {
      if (registration.cloudCaseId !== null && (await boundMatterState(deps, registration.cloudCaseId, context)) === 'kept') {
        summary.kept += 1;
        continue;
      }
      const outcome = await syncLocalCase(deps, registration, caseNumbers.get(registration.sourcePath) || null, context);
      if (outcome === 'linked') summary.linked += 1;
      else summary.created += 1;
      if (outcome === 'created-no-caseno') summary.caseNoFailed.push(registration.name);
    } catch (error) {
      if (registration.cloudCaseId === null) await deps.deleteLocalCase(registration.id).catch(() => undefined);
      summary.failed.push({ name: registration.name, message: userMessage(error, SYNC_FAILED) });
    }
  }
  return summary;
}
