import { demoCaseFiles, demoRegistration, demoScan } from './bridgeDemoData';
import type { CaseCandidate, CaseFile, CreateCasesResult, LocalCase, ScanResult } from './bridgeRecords';

export const DEMO_SCAN_DELAY_MS = 650;

const unixSeconds = (ms: number) => Math.floor(ms / 1000);
const copy = (registration: LocalCase): LocalCase => ({ ...registration });

/**
 * The bridge of a plain browser: demonstration data and registrations held in page memory only. Every answer is
 * a fresh copy, so a caller may edit it freely.
 */
export function createBrowserBridge(nowMs: () => number = Date.now) {
  const base = unixSeconds(nowMs());
  let registrations: LocalCase[] = [demoRegistration(base)];

  return {
    async scanCaseRoot(): Promise<ScanResult> {
      await new Promise((resolve) => setTimeout(resolve, DEMO_SCAN_DELAY_MS));
      return demoScan(base);
    },

    createCases(candidates: CaseCandidate[]): CreateCasesResult {
      const selected = candidates.filter((candidate) => candidate.selected);
      const createdAt = unixSeconds(nowMs());
      const fresh: LocalCase[] = [];
      const cases = selected.map((candidate) => {
        const stored = registrations.find((registration) => registration.sourcePath === candidate.sourcePath);
        // A known folder keeps its registration, cloud case included, as the registry does; answering a fresh
        // one would make the import create its cloud case a second time.
        if (stored) return copy(stored);
        const registration: LocalCase = {
          id: candidate.id,
          name: candidate.suggestedName,
          role: candidate.role,
          stage: candidate.stage,
          sourcePath: candidate.sourcePath,
          fileCount: candidate.fileCount,
          latestModified: candidate.latestModified,
          createdAt,
          cloudCaseId: null,
          syncStatus: 'pending',
        };
        fresh.push(registration);
        return copy(registration);
      });
      registrations = [...fresh, ...registrations];
      return {
        created: fresh.length,
        updated: selected.length - fresh.length,
        skipped: candidates.length - selected.length,
        cases,
      };
    },

    listLocalCases(): LocalCase[] {
      return registrations.map(copy);
    },

    bindCloudCase(localCaseId: string, cloudCaseId: string): void {
      registrations = registrations.map((registration) =>
        registration.id === localCaseId ? { ...registration, cloudCaseId, syncStatus: 'synced' } : registration,
      );
    },

    listCaseFiles(): CaseFile[] {
      return demoCaseFiles(base);
    },

    deleteLocalCase(localCaseId: string): void {
      registrations = registrations.filter((registration) => registration.id !== localCaseId);
    },
  };
}

export type BrowserBridge = ReturnType<typeof createBrowserBridge>;
