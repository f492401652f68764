/** One server-sent event block: its data lines joined with "\n", its last event and id values. */
export interface SseBlock {
  data: string;
  event?: string;
  id?: string;
}

interface OpenBlock {
  dataLines: string[];
  event?: string;
  id?: string;
}

const LINE_END = /\r\n|\r|\n/g;

function closed(block: OpenBlock): SseBlock {
  const out: SseBlock = { data: block.dataLines.join('\n') };
  if (block.event !== undefined) out.event = block.event;
  if (block.id !== undefined) out.id = block.id;
  return out;
}

function readField(block: OpenBlock, line: string): void {
  const colon = line.indexOf(':');
  const name = colon < 0 ? line : line.slice(0, colon);
  let value = colon < 0 ? '' : line.slice(colon + 1);
  if (value.startsWith(' ')) value = value.slice(1);
  if (name === 'data') block.dataLines.push(value);
  else if (name === 'event') block.event = value;
  else if (name === 'id') block.id = value;
}

/**
 * Cuts buffered stream text into the blocks closed by an empty line. `rest` is the whole unfinished block, its
 * complete lines included: the caller prepends it to the next text, so a block may span any number of chunks.
 */
export function parseSseBuffer(buffer: string): { events: SseBlock[]; rest: string } {
  const text = buffer.startsWith('\uFEFF') ? buffer.slice(1) : buffer;
  // A final "\r" may be the first half of a "\r\n" still on its way: not a line end yet.
  const usableEnd = text.endsWith('\r') ? text.length - 1 : text.length;
  const events: SseBlock[] = [];
  let block: OpenBlock = { dataLines: [] };
  let lineStart = 0;
  let restStart = 0;
  for (const end of text.matchAll(LINE_END)) {
    if (end.index >= usableEnd) break;
    const line = text.slice(lineStart, end.index);
    lineStart = end.index + end[0].length;
    if (line === '') {
      if (block.dataLines.length > 0) events.push(closed(block));
      block = { dataLines: [] };
      restStart = lineStart;
    } else if (!line.startsWith(':')) {
      readField(block, line);
    }
  }
  return { events, rest: text.slice(restStart) };
}
