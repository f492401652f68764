import { useState } from 'react';
import { useSessionServices } from '../../features/session/sessionServices';
import { createImportStore, type ImportStore } from '../../features/import/importStore';
import { bindCloudCase, createCases, deleteLocalCase, scanCaseRoot } from '../../platform/caseBridge';
import { useStore } from '../../shared/store';
import type { FrameController } from '../../frame/frameController';
import type { PageProps } from '../../frame/pageProps';
import { ImportResultView } from './ImportResultView';
import { ImportReviewView } from './ImportReviewView';
import { ImportStartView } from './ImportStartView';

// An import whose cloud step is still running when its view is left, per frame. Coming back shows that import
// rather than a fresh start page, so that the same folders cannot be imported a second time meanwhile.
const running = new WeakMap<FrameController, ImportStore>();

/**
 * The import center. Its state lives with the view and goes when the view is left, unless its cloud step is
 * under way: that step finishes regardless, and the case list reloads after it.
 */
export function ImportPage({ frame }: PageProps) {
  const { api } = useSessionServices();
  const [store] = useState(() => {
    const unfinished = running.get(frame);
    if (unfinished?.state.get().phase === 'creating') return unfinished;
    const store = createImportStore({
      main: api.main,
      scanCaseRoot,
      createCases,
      bindCloudCase,
      deleteLocalCase,
      onSynced: () => void frame.snapshot.reload(),
    });
    running.set(frame, store);
    return store;
  });
  const phase = useStore(store.state, (s) => s.phase);

  if (phase === 'empty' || phase === 'scanning') return <ImportStartView store={store} />;
  if (phase === 'complete') return <ImportResultView store={store} onViewCases={() => frame.navigate('cases')} />;
  return <ImportReviewView store={store} snapshot={frame.snapshot} />;
}
