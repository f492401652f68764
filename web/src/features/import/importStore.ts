import { userMessage } from '../../cloud/userMessage';
import type { CaseCandidate, CreateCasesResult, ScanResult } from '../../platform/bridgeRecords';
import { createStore } from '../../shared/store';
import { syncImportedCases, type ImportSummary, type SyncDeps } from './cloudSync';
import { isLinked, linkOffers, offerFor, type CloudCase, type LinkChoices } from './reviewModel';

export type ImportPhase = 'empty' | 'scanning' | 'review' | 'creating' | 'complete';

export interface ImportState {
  phase: ImportPhase;
  scan: ScanResult | null;
  /** The candidate whose evidence shows; null means the first. */
  activeId: string | null;
  created: CreateCasesResult | null;
  summary: ImportSummary | null;
  error: string | null;
  linkChoices: LinkChoices;
}

export const INITIAL_IMPORT: ImportState = {
  phase: 'empty',
  scan: null,
  activeId: null,
  created: null,
  summary: null,
  error: null,
  linkChoices: {},
};

export const SCAN_FAILED = '扫描失败，请重试';
export const REGISTER_FAILED = '登记案件文件夹失败，请重试';

export interface ImportDeps extends SyncDeps {
  scanCaseRoot: () => Promise<ScanResult | null>;
  createCases: (candidates: CaseCandidate[]) => Promise<CreateCasesResult>;
  /** The cloud step has finished, whether or not anyone still looks at the page: the case list changed. */
  onSynced: () => void;
}

export type CandidateEdit = Partial<Pick<CaseCandidate, 'selected' | 'suggestedName' | 'role'>>;

/** One import: scan, review, register and the cloud step. The page makes one when it mounts and drops it when left. */
export function createImportStore(deps: ImportDeps) {
  const state = createStore<ImportState>(INITIAL_IMPORT);
  const merge = (fields: Partial<ImportState>) => state.set((current) => ({ ...current, ...fields }));
  const afterScan = (): ImportPhase => (state.get().scan ? 'review' : 'empty');

  const editCandidates = (edit: (candidate: CaseCandidate) => CaseCandidate) =>
    state.set((current) => (current.scan ? { ...current, scan: { ...current.scan, candidates: current.scan.candidates.map(edit) } } : current));

  return {
    state,

    async scan(): Promise<void> {
      if (state.get().phase === 'scanning' || state.get().phase === 'creating') return;
      merge({ error: null, phase: 'scanning' });
      try {
        const scan = await deps.scanCaseRoot();
        if (scan) merge({ scan, activeId: scan.candidates[0]?.id ?? null, linkChoices: {}, phase: 'review' });
        else merge({ phase: afterScan() });
      } catch (error) {
        merge({ error: userMessage(error, SCAN_FAILED), phase: afterScan() });
      }
    },

    editCandidate(id: string, edit: CandidateEdit): void {
      if (state.get().phase !== 'review') return;
      editCandidates((candidate) => (candidate.id === id ? { ...candidate, ...edit } : candidate));
    },

    /** Selects every candidate, or clears every selection when all are selected already. */
    toggleAll(): void {
      const candidates = state.get().scan?.candidates ?? [];
      const selected = !candidates.every((candidate) => candidate.selected);
      if (state.get().phase === 'review') editCandidates((candidate) => ({ ...candidate, selected }));
    },

    setLinkChoice(id: string, link: boolean): void {
      merge({ linkChoices: { ...state.get().linkChoices, [id]: link } });
    },

    setActive(id: string): void {
      if (state.get().activeId !== id) merge({ activeId: id });
    },

    /**
     * Registers every candidate as edited (the registry skips the unselected ones), then runs the cloud step
     * over what it returned. `cloudCases` is null while the case list is not fully loaded: without it an
     * existing case could not be recognised, so nothing happens.
     */
    async create(cloudCases: readonly CloudCase[] | null): Promise<void> {
      const { scan, phase, linkChoices } = state.get();
      if (!scan || phase !== 'review' || cloudCases === null || !scan.candidates.some((c) => c.selected)) return;
      merge({ error: null, phase: 'creating' });
      const candidates = scan.candidates;
      let created: CreateCasesResult;
      try {
        created = await deps.createCases(candidates);
      } catch (error) {
        merge({ error: userMessage(error, REGISTER_FAILED), phase: 'review' });
        return;
      }
      const offers = linkOffers(cloudCases);
      const existing = new Map<string, string>();
      for (const candidate of candidates) {
        const offer = offerFor(candidate, offers);
        if (candidate.selected && offer && isLinked(candidate, offers, linkChoices)) existing.set(candidate.sourcePath, offer.id);
      }
      const cloudIds = new Set(cloudCases.map((item) => item.id));
      const summary = await syncImportedCases(deps, created.cases, candidates, { existing, cloudIds });
      merge({ created, summary, phase: 'complete' });
      deps.onSynced();
    },

    /** "继续导入": back to the start page with nothing held. */
    restart(): void {
      if (state.get().phase === 'complete') state.set(INITIAL_IMPORT);
    },
  };
}

export type ImportStore = ReturnType<typeof createImportStore>;
