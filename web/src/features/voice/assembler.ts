/** The transcript of one dictation: segments in the order they first appeared; a final segment never changes. */
export interface Assembler {
  update(segmentId: string, text: string, final: boolean): void;
  /** Every segment's text, no separator. */
  fullText(): string;
  /** The final segments' text only. */
  stableText(): string;
}

export function createAssembler(): Assembler {
  const segments = new Map<string, { text: string; final: boolean }>();
  const join = (onlyFinal: boolean) =>
    [...segments.values()]
      .filter((s) => !onlyFinal || s.final)
      .map((s) => s.text)
      .join('');
  return {
    update(segmentId, text, final) {
      if (segments.get(segmentId)?.final) return;
      segments.set(segmentId, { text, final });
    },
    fullText: () => join(false),
    stableText: () => join(true),
  };
}
