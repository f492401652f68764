import { describe, expect, test } from 'vitest';
import { parseSseBuffer, type SseBlock } from './parseSseBuffer';

/** What a reader does: each chunk appended to the rest, the blocks gathered. */
function feed(chunks: string[]): SseBlock[] {
  const events: SseBlock[] = [];
  let rest = '';
  for (const chunk of chunks) {
    const parsed = parseSseBuffer(rest + chunk);
    events.push(...parsed.events);
    rest = parsed.rest;
  }
  return events;
}

describe('one parse of a buffer', () => {
  test.each<[string, string, SseBlock[], string]>([
    ['a block closed by an empty line', 'data: a\n\n', [{ data: 'a' }], ''],
    ['carriage-return line ends', 'data: a\r\r', [], 'data: a\r\r'],
    ['carriage-return line ends, something after', 'data: a\r\rdata: b', [{ data: 'a' }], 'data: b'],
    ['carriage-return line-feed line ends', 'data: a\r\n\r\n', [{ data: 'a' }], ''],
    ['a final carriage return is not yet a line end', 'data: a\r', [], 'data: a\r'],
    ['a final carriage return after a complete line', 'data: a\r\n\r', [], 'data: a\r\n\r'],
    ['a lone carriage return then CRLF', 'data: a\r\r\n', [{ data: 'a' }], ''],
    ['mixed line ends', 'data: a\r\ndata: b\rdata: c\n\r\n', [{ data: 'a\nb\nc' }], ''],
    ['no space after the colon', 'data:a\n\n', [{ data: 'a' }], ''],
    ['two spaces after the colon keep one', 'data:  a\n\n', [{ data: ' a' }], ''],
    ['the bare word data adds an empty line', 'data\n\n', [{ data: '' }], ''],
    ['the bare word data between two lines', 'data: a\ndata\ndata: b\n\n', [{ data: 'a\n\nb' }], ''],
    ['two data lines joined with a line feed', 'data: a\ndata: b\n\n', [{ data: 'a\nb' }], ''],
    ['comments change nothing', ': keep-alive\ndata: a\n:data: x\n\n: keep-alive\n\n', [{ data: 'a' }], ''],
    ['a block of only an event line yields nothing', 'event: run.started\n\n', [], ''],
    ['a block of only an id line yields nothing', 'id: 3\n\ndata: a\n\n', [{ data: 'a' }], ''],
    [
      'the last event and id lines win, other fields are ignored',
      'event: x\nid: 1\ndata: a\nretry: 50\nevent: y\nid: 2\nid\n\n',
      [{ data: 'a', event: 'y', id: '' }],
      '',
    ],
    ['an empty event value is an event name', 'event:\ndata: a\n\n', [{ data: 'a', event: '' }], ''],
    ['a value may hold colons', 'data: {"a":"b:c"}\n\n', [{ data: '{"a":"b:c"}' }], ''],
    ['a leading byte-order mark is dropped', '\uFEFFdata: a\n\n', [{ data: 'a' }], ''],
    ['only the first byte-order mark is dropped', '\uFEFF\uFEFFdata: a\n\n', [], ''],
    ['two blocks, the second unfinished', 'data: a\n\ndata: b', [{ data: 'a' }], 'data: b'],
    ['the unfinished block keeps its complete lines', 'data: a\n\nevent: x\ndata: b\n', [{ data: 'a' }], 'event: x\ndata: b\n'],
    ['two blocks in one buffer', 'data: a\n\nevent: e\ndata: b\n\n', [{ data: 'a' }, { data: 'b', event: 'e' }], ''],
    ['empty lines between blocks', '\n\n\ndata: a\n\n\n', [{ data: 'a' }], ''],
    ['nothing yet', '', [], ''],
  ])('%s', (_name, buffer, events, rest) => {
    expect(parseSseBuffer(buffer)).toEqual({ events, rest });
  });

  test('the block without an empty line is parsed again from a fresh block', () => {
    const first = parseSseBuffer('event: x\ndata: a\n');
    expect(first.events).toEqual([]);
    expect(parseSseBuffer(first.rest + '\n').events).toEqual([{ data: 'a', event: 'x' }]);
  });
});

describe('a stream cut into chunks', () => {
  test('a block whose lines arrive in three chunks is emitted once, after its empty line', () => {
    const seen: SseBlock[][] = [];
    let rest = '';
    for (const chunk of ['event: e\ndata: a\n', 'data: b\n', '\n']) {
      const parsed = parseSseBuffer(rest + chunk);
      seen.push(parsed.events);
      rest = parsed.rest;
    }
    expect(seen).toEqual([[], [], [{ data: 'a\nb', event: 'e' }]]);
  });

  const stream = (end: string) =>
    [`: keep-alive${end}`, `event: one${end}data: {"n":1}${end}${end}`, `data: a${end}data: b${end}id: 7${end}${end}`, `data: tail${end}${end}`].join(
      '',
    ) + 'data: unfinished';
  const expected = [{ data: '{"n":1}', event: 'one' }, { data: 'a\nb', id: '7' }, { data: 'tail' }];

  test.each([
    ['line feeds', '\n'],
    ['carriage returns', '\r'],
    ['carriage-return line feeds', '\r\n'],
  ])('with %s, every cut into two and three chunks yields the same blocks', (_name, end) => {
    const text = stream(end);
    expect(feed([text])).toEqual(expected);
    for (let i = 0; i <= text.length; i++) {
      expect(feed([text.slice(0, i), text.slice(i)]), `cut at ${i}`).toEqual(expected);
      for (let j = i; j <= text.length; j += 7) {
        expect(feed([text.slice(0, i), text.slice(i, j), text.slice(j)]), `cuts at ${i}, ${j}`).toEqual(expected);
      }
    }
  });

  test('a trailing block without its empty line is never emitted', () => {
    expect(feed(['data: a\n\n', 'data: b\n', 'data: c'])).toEqual([{ data: 'a' }]);
  });
});
