// Long layouts give the event loop a turn now and then so the page can repaint its progress text. Timers in a
// chain are clamped to a few milliseconds each, so a turn is taken only after a slice of work, not per block.

const kSliceMs = 30;

export function createYielder(sliceMs = kSliceMs): () => Promise<void> {
  let since = Date.now();
  return async () => {
    if (Date.now() - since < sliceMs) return;
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
    since = Date.now();
  };
}
