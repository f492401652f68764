export const SPEECH_SAMPLE_RATE = 16000;

export type Resampler = (block: Float32Array) => Float32Array;

/**
 * Linear resampling to 16 kHz of consecutive blocks of one stream. The read position and the block's last
 * sample carry over to the next block, so the output averages exactly 16,000 samples a second (a 128-sample
 * block at 48 kHz gives 43, 42 or 43 samples, never a steady 42).
 */
export function createResampler(sourceRate: number): Resampler {
  if (sourceRate === SPEECH_SAMPLE_RATE) return (block) => block;
  const ratio = sourceRate / SPEECH_SAMPLE_RATE;
  // The next output's place in the current block; -1 is the previous block's last sample.
  let position = 0;
  let previous = 0;
  return (block) => {
    if (block.length === 0) return block;
    const out: number[] = [];
    while (position < block.length - 1) {
      const index = Math.floor(position);
      const fraction = position - index;
      const from = index < 0 ? previous : block[index];
      out.push(from + (block[index + 1] - from) * fraction);
      position += ratio;
    }
    position -= block.length;
    previous = block[block.length - 1];
    return Float32Array.from(out);
  };
}
