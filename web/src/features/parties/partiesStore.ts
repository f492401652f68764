import type { CloudApi, ContainerRef, NewParty } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { runRegisterWrite, type WriteStatus } from '../../shared/registerWrite';
import { createStore } from '../../shared/store';
import { candidateBody, movedIds } from './partyForm';
import { candidateOf, partyOf, type Party, type PartyCandidate } from './parties';

export type PartyCalls = ReturnType<CloudApi['main']['container']>['parties'];

export const PARTIES_LOAD_FAILED = '当事人加载失败';

export interface PartiesState extends WriteStatus {
  /** Null until the first list arrives. */
  parties: Party[] | null;
  loadError: string | null;
}

/** Candidates already created in an import that stopped part-way; a retry skips them. */
export type ImportedCandidates = Set<PartyCandidate>;

export type Extraction = { candidates: PartyCandidate[] } | { error: string };

/**
 * A container's parties. Every write sets the register busy, clears the error, runs, reloads the list and
 * resolves to true; a failure keeps the operation's mapped message and resolves to false. A case's register
 * also edits, reorders and extracts; a workspace's only adds and deletes, and is merged into a case on attach.
 */
export function createPartiesStore(container: ContainerRef, calls: PartyCalls) {
  const state = createStore<PartiesState>({ parties: null, loadError: null, busy: false, error: null });
  const patch = (fields: Partial<PartiesState>) => state.set((s) => ({ ...s, ...fields }));

  async function load(): Promise<void> {
    try {
      const answer = await calls.list();
      patch({ parties: answer.map(partyOf), loadError: null });
    } catch (failure) {
      patch({ loadError: userMessage(failure, PARTIES_LOAD_FAILED) });
    }
  }

  const run = (fallback: string, work: () => Promise<unknown>) => runRegisterWrite(state, fallback, work, load);

  return {
    state,
    load,
    /** Edit, reorder and extraction. */
    canArrange: container.kind === 'matter',
    clearError: () => patch({ error: null }),
    add: (body: NewParty) => run('新增失败', () => calls.create(body)),
    edit: (party: Party, body: NewParty) =>
      run('保存失败', () => calls.update(party.id, { ...body, version: party.version })),
    remove: (party: Party) => run('删除失败', () => calls.remove(party.id)),

    /**
     * One create per candidate, in order, stopping at the first failure. A created candidate joins `imported`,
     * so a retry of the same choice creates only the rest.
     */
    async importCandidates(candidates: readonly PartyCandidate[], imported: ImportedCandidates): Promise<boolean> {
      const before = imported.size;
      const done = await run('入库失败', async () => {
        for (const candidate of candidates) {
          if (imported.has(candidate)) continue;
          await calls.create(candidateBody(candidate));
          imported.add(candidate);
        }
      });
      // Those created before a failure stay: the list shows them.
      if (!done && imported.size > before) await load();
      return done;
    },

    /** Swaps the party at `index` with its neighbour and sends the whole order; the answer replaces the list. */
    async move(index: number, direction: -1 | 1): Promise<boolean> {
      const ids = movedIds((state.get().parties ?? []).map((party) => party.id), index, direction);
      if (!ids) return false;
      // No reload: the service's answer is the new order.
      return runRegisterWrite(state, '排序失败', async () => {
        const answer = await calls.reorder(ids);
        state.set((s) => ({ ...s, parties: answer.map(partyOf) }));
      });
    },

    async extract(materialIds: string[]): Promise<Extraction> {
      try {
        const answer = (await calls.extract(materialIds)) as { candidates?: unknown };
        return { candidates: Array.isArray(answer?.candidates) ? answer.candidates.map(candidateOf) : [] };
      } catch (failure) {
        return { error: userMessage(failure, '抽取失败') };
      }
    },
  };
}

export type PartiesStore = ReturnType<typeof createPartiesStore>;
