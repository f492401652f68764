/** Samples as signed 16-bit little-endian PCM: clamped to [−1, 1], negative ones scaled by 32,768, others by 32,767. */
export function toPcm16(samples: Float32Array): Uint8Array {
  const bytes = new Uint8Array(samples.length * 2);
  const view = new DataView(bytes.buffer);
  samples.forEach((sample, i) => {
    const clamped = Math.max(-1, Math.min(1, sample));
    view.setInt16(i * 2, Math.round(clamped < 0 ? clamped * 32768 : clamped * 32767), true);
  });
  return bytes;
}

/** min(1, gain × root mean square), 0 for an empty block. */
export function levelOf(samples: Float32Array, gain = 6): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (const s of samples) sum += s * s;
  return Math.min(1, gain * Math.sqrt(sum / samples.length));
}
