import type { EvidenceRef, TranscriptSegment } from './recordingTypes';

export interface SentenceRef {
  segmentIndex: number;
  sentenceIndex: number;
}

export interface EvidenceLink extends SentenceRef {
  label: string;
  quote: string;
}

const isIndex = (value: unknown): value is number => typeof value === 'number' && Number.isInteger(value) && value >= 0;

/** One link per evidence entry that names both a segment and a sentence; sentences count from 0 on the wire. */
export function evidenceLinks(evidence: readonly EvidenceRef[] | null | undefined): EvidenceLink[] {
  return (evidence ?? []).flatMap((entry) =>
    isIndex(entry.segmentIndex) && isIndex(entry.sentenceIndex)
      ? [
          {
            segmentIndex: entry.segmentIndex,
            sentenceIndex: entry.sentenceIndex,
            label: `第 ${entry.segmentIndex} 段 · 第 ${entry.sentenceIndex + 1} 句`,
            quote: entry.quote ?? '',
          },
        ]
      : [],
  );
}

/** Where a sentence begins in its segment's audio, in seconds (0 when the transcript does not say). */
export function sentenceStart(transcript: readonly TranscriptSegment[] | null | undefined, ref: SentenceRef): number {
  const segment = transcript?.find((entry) => entry.segmentIndex === ref.segmentIndex);
  const sentence = segment?.sentences.find((entry) => entry.index === ref.sentenceIndex);
  return (sentence?.beginMs ?? 0) / 1000;
}
