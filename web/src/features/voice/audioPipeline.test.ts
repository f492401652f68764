import { describe, expect, test } from 'vitest';
import { createAssembler } from './assembler';
import { createFramer } from './framer';
import { levelOf, toPcm16 } from './pcm16';
import { createResampler } from './resampler';

// One second of a 440 Hz tone at `rate`, handed over in blocks of 128 (the last one shorter).
function secondInBlocks(rate: number): Float32Array[] {
  const blocks: Float32Array[] = [];
  for (let at = 0; at < rate; at += 128) {
    const block = new Float32Array(Math.min(128, rate - at));
    block.forEach((_, i) => (block[i] = Math.sin((2 * Math.PI * 440 * (at + i)) / rate)));
    blocks.push(block);
  }
  return blocks;
}

describe('resampler', () => {
  test.each([
    [48000, 0],
    [44100, 1],
    [16000, 0],
  ])('one second at %i Hz gives 16,000 samples (within %i)', (rate, tolerance) => {
    const resample = createResampler(rate);
    const total = secondInBlocks(rate).reduce((sum, block) => sum + resample(block).length, 0);
    expect(Math.abs(total - 16000)).toBeLessThanOrEqual(tolerance);
  });

  test('interpolates across block boundaries without a jump', () => {
    const resample = createResampler(48000);
    // A ramp split into blocks: the output must stay a ramp, the step between samples always 3.
    const ramp = Array.from({ length: 600 }, (_, i) => i);
    const out: number[] = [];
    for (let at = 0; at < ramp.length; at += 128) out.push(...resample(Float32Array.from(ramp.slice(at, at + 128))));
    expect(out.length).toBe(200);
    out.forEach((v, i) => expect(v).toBeCloseTo(3 * i, 3));
  });

  test('passes 16 kHz and empty blocks unchanged', () => {
    const block = Float32Array.from([0.1, 0.2]);
    expect(createResampler(16000)(block)).toBe(block);
    expect(createResampler(48000)(new Float32Array(0)).length).toBe(0);
  });
});

describe('PCM16', () => {
  test.each([
    [-1, -32768],
    [0, 0],
    [1, 32767],
    [1.5, 32767],
    [-1.5, -32768],
    [0.5, 16384],
  ])('%f becomes %i, little-endian', (sample, value) => {
    const bytes = toPcm16(Float32Array.from([sample]));
    expect(bytes.length).toBe(2);
    expect(new DataView(bytes.buffer).getInt16(0, true)).toBe(value);
  });

  test('the level is six times the RMS, at most 1, 0 for nothing', () => {
    expect(levelOf(Float32Array.from([0.1, -0.1]))).toBeCloseTo(0.6);
    expect(levelOf(Float32Array.from([0.5, -0.5]))).toBe(1);
    expect(levelOf(new Float32Array(0))).toBe(0);
  });
});

describe('framer', () => {
  test('takes whole 3,200-byte frames in order and keeps the rest', () => {
    const framer = createFramer();
    const bytes = Uint8Array.from({ length: 5000 }, (_, i) => i % 251);
    const frames = framer.push(bytes);
    expect(frames.map((f) => f.length)).toEqual([3200]);
    expect(frames[0]).toEqual(bytes.slice(0, 3200));
    expect(framer.push(bytes.slice(0, 1400)).map((f) => f.length)).toEqual([3200]);
    expect(framer.flush()).toBeNull();
  });

  test.each([
    [1801, 1800],
    [1800, 1800],
    [1, null],
    [0, null],
  ])('flushing %i bytes gives %s', (kept, flushed) => {
    const framer = createFramer();
    framer.push(new Uint8Array(kept));
    expect(framer.flush()?.length ?? null).toBe(flushed);
    expect(framer.flush()).toBeNull();
  });
});

describe('assembler', () => {
  test('keeps segments in first-seen order and never changes a final one', () => {
    const a = createAssembler();
    a.update('1', '合同', false);
    a.update('1', '合同纠纷', true);
    a.update('2', '案件', false);
    expect([a.fullText(), a.stableText()]).toEqual(['合同纠纷案件', '合同纠纷']);
    a.update('1', '合同法', false);
    a.update('1', '合同法', true);
    expect([a.fullText(), a.stableText()]).toEqual(['合同纠纷案件', '合同纠纷']);
    a.update('2', '案件审理', true);
    expect([a.fullText(), a.stableText()]).toEqual(['合同纠纷案件审理', '合同纠纷案件审理']);
  });
});
