// The multipart/form-data encoding of a form, as a browser's fetch would send it. The shell's web
// view cannot read a form's file entries back out of a Request ("Unable to read form data blob"), so
// the bytes handed to the shell are put together here from each entry.

const encoder = new TextEncoder();

// Line breaks in names and text values become CRLF.
function normalizeNewlines(text: string): string {
  return text.replace(/\r\n|\r|\n/g, '\r\n');
}

// Names and file names travel inside quotes: LF, CR and the quote itself are percent-escaped.
function escapeQuoted(text: string): string {
  return text.replace(/\n/g, '%0A').replace(/\r/g, '%0D').replace(/"/g, '%22');
}

export function formBoundary(): string {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  const random = crypto.getRandomValues(new Uint8Array(16));
  return `----VemoFormBoundary${Array.from(random, (b) => alphabet[b % alphabet.length]).join('')}`;
}

export async function encodeFormData(form: FormData, boundary: string = formBoundary()): Promise<{ contentType: string; body: Uint8Array<ArrayBuffer> }> {
  const pieces: Uint8Array[] = [];
  for (const [rawName, value] of form.entries()) {
    const name = escapeQuoted(normalizeNewlines(rawName));
    if (typeof value === 'string') {
      pieces.push(encoder.encode(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n`));
      pieces.push(encoder.encode(normalizeNewlines(value)));
    } else {
      const type = value.type === '' ? 'application/octet-stream' : value.type;
      pieces.push(
        encoder.encode(
          `--${boundary}\r\nContent-Disposition: form-data; name="${name}"; filename="${escapeQuoted(value.name)}"\r\nContent-Type: ${type}\r\n\r\n`,
        ),
      );
      pieces.push(new Uint8Array(await value.arrayBuffer()));
    }
    pieces.push(encoder.encode('\r\n'));
  }
  pieces.push(encoder.encode(`--${boundary}--\r\n`));
  const body = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    body.set(piece, at);
    at += piece.length;
  }
  return { contentType: `multipart/form-data; boundary=${boundary}`, body };
}
