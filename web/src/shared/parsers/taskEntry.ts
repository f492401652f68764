import { formatDay } from '../dates';
import { findDatePhrase } from './datePhrase';
import { cleanEntryText, withoutPhrase } from './entryText';

export interface TaskEntry {
  title: string;
  /** YYYY-MM-DD. */
  dueAt: string | null;
  kind: 'deadline' | 'checklist';
  note: string;
}

const NOTE_MARK = /[，,；;](?:备注|说明|注意|另外)[：:，,]?/;
const REQUEST_WORDS = /^(?:记得|提醒我|要|需要|得|帮我|请)+/;

/** Fills a task from one sentence such as 记得下周一前提交证据，备注：带原件. */
export function parseTaskEntry(text: string, now: Date): TaskEntry {
  const trimmed = text.trim();
  const phrase = findDatePhrase(trimmed, now);
  let rest = withoutPhrase(trimmed, phrase);
  let note = '';
  const mark = NOTE_MARK.exec(rest);
  if (mark) {
    note = cleanEntryText(rest.slice(mark.index + mark[0].length));
    rest = rest.slice(0, mark.index);
  }
  const title = cleanEntryText(rest.replace(REQUEST_WORDS, ''));
  return {
    title: title === '' ? trimmed : title,
    dueAt: phrase ? formatDay(phrase.date) : null,
    kind: phrase ? 'deadline' : 'checklist',
    note,
  };
}
