import { expect, test } from 'vitest';
import { evidenceLinks, sentenceStart } from './evidence';

test('evidence links name the sentence counted from 1 and need both indexes', () => {
  expect(
    evidenceLinks([
      { segmentIndex: 1, sentenceIndex: 0, quote: '合同是去年三月签的' },
      { segmentIndex: 2, sentenceIndex: 4 },
      { segmentIndex: 3, sentenceIndex: null, quote: '没有句号' },
      { sentenceIndex: 2, quote: '没有段号' },
    ]),
  ).toEqual([
    { segmentIndex: 1, sentenceIndex: 0, label: '第 1 段 · 第 1 句', quote: '合同是去年三月签的' },
    { segmentIndex: 2, sentenceIndex: 4, label: '第 2 段 · 第 5 句', quote: '' },
  ]);
  expect(evidenceLinks(undefined)).toEqual([]);
});

test.each([
  [{ segmentIndex: 2, sentenceIndex: 1 }, 4.5],
  [{ segmentIndex: 2, sentenceIndex: 0 }, 0],
  [{ segmentIndex: 2, sentenceIndex: 9 }, 0],
  [{ segmentIndex: 5, sentenceIndex: 1 }, 0],
])('start of %j', (ref, seconds) => {
  const transcript = [
    { segmentIndex: 1, speakerRoles: {}, sentences: [{ index: 1, speaker: 1, text: '别段', beginMs: 9000 }] },
    {
      segmentIndex: 2,
      speakerRoles: {},
      sentences: [
        { index: 0, speaker: 1, text: '你好', beginMs: null },
        { index: 1, speaker: 2, text: '合同', beginMs: 4500 },
      ],
    },
  ];
  expect(sentenceStart(transcript, ref)).toBe(seconds);
});
