export const FRAME_BYTES = 3200;

export interface Framer {
  /** Appends the bytes and takes off every whole frame, in order. */
  push(bytes: Uint8Array): Uint8Array[];
  /** The remainder cut to an even length (null when that is empty); the framer is empty afterwards. */
  flush(): Uint8Array | null;
}

export function createFramer(frameBytes = FRAME_BYTES): Framer {
  let remainder = new Uint8Array(0);
  return {
    push(bytes) {
      const all = new Uint8Array(remainder.length + bytes.length);
      all.set(remainder);
      all.set(bytes, remainder.length);
      const frames: Uint8Array[] = [];
      let at = 0;
      for (; all.length - at >= frameBytes; at += frameBytes) frames.push(all.slice(at, at + frameBytes));
      remainder = all.slice(at);
      return frames;
    },
    flush() {
      const even = remainder.slice(0, remainder.length - (remainder.length % 2));
      remainder = new Uint8Array(0);
      return even.length > 0 ? even : null;
    },
  };
}
