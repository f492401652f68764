// Bytes cross the shell's bridge as Base64 text (binary does not survive its messages).

// A multiple of 3, so that the pieces' encodings join without padding in between, and
// small enough to pass as call arguments without exhausting the stack.
const ENCODE_PIECE = 0x6000;

export function encodeBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  for (let start = 0; start < bytes.length; start += ENCODE_PIECE) {
    const piece = bytes.subarray(start, start + ENCODE_PIECE);
    pieces.push(btoa(String.fromCharCode.apply(null, piece as unknown as number[])));
  }
  return pieces.join('');
}

export function decodeBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
