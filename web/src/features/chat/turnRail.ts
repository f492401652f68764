import type { DisplayItem } from './displayItems';

export const MAX_MARKS = 36;

export interface Turn {
  /** The user item that opens the turn. */
  id: string;
  question: string;
  preview: string;
}

export interface TurnMark {
  turn: Turn;
  /** The turn's number, from 1. */
  n: number;
  label: string;
  tooltip: string;
}

const cut = (text: string, n: number) => ([...text].length > n ? `${[...text].slice(0, n).join('')}…` : text);

/** An answer's text as a one-line preview: no fenced code, no Markdown marks, at most 48 characters. */
export function answerPreview(text: string): string {
  const withoutCode = text.split('```').filter((_p, i) => i % 2 === 0).join(' ');
  const plain = withoutCode.replace(/[#>*_`~[\]()!-]/g, ' ').replace(/\s+/g, ' ').trim();
  return cut(plain, 48);
}

/** A user item and the answer that follows it make one turn. */
export function turnsOf(items: readonly DisplayItem[]): Turn[] {
  const turns: Turn[] = [];
  for (const item of items) {
    if (item.kind === 'user') turns.push({ id: item.id, question: item.text, preview: '' });
    else if (item.kind === 'ai' && turns.length > 0 && turns[turns.length - 1].preview === '') turns[turns.length - 1].preview = answerPreview(item.body);
  }
  return turns;
}

/** One mark per turn, thinned to 36 spread from the first turn to the last. */
export function turnMarks(turns: readonly Turn[]): TurnMark[] {
  const count = turns.length;
  const indexes = count > MAX_MARKS ? Array.from({ length: MAX_MARKS }, (_, i) => Math.round((i * (count - 1)) / (MAX_MARKS - 1))) : turns.map((_, i) => i);
  return indexes.map((index) => {
    const turn = turns[index];
    const question = cut(turn.question, 60);
    return { turn, n: index + 1, label: `第 ${index + 1} 轮：${question}`, tooltip: `${question}\n${turn.preview || '还没有回答'}` };
  });
}
