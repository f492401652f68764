import { describe, expect, test } from 'vitest';
import { normalizeChatRunEvent } from './chatRunEvents';
import { normalizeDraftingRunEvent } from './draftingRunEvents';
import type { SseBlock } from './parseSseBuffer';

const block = (envelope: unknown, event?: string): SseBlock => ({
  data: typeof envelope === 'string' ? envelope : JSON.stringify(envelope),
  ...(event === undefined ? {} : { event }),
});
const envelope = (type: string, payload: unknown, seq: unknown = '1') => ({ type, seq, payload });

// Both streams read the envelope alike.
describe.each([
  ['chat', normalizeChatRunEvent],
  ['drafting', normalizeDraftingRunEvent],
])('the %s envelope', (_stream, normalize) => {
  test.each<[string, SseBlock, unknown]>([
    ['a plain event', block(envelope('run.started', {}, '3')), { type: 'run.started', seq: '3' }],
    ['a numeric seq reads as empty', block(envelope('run.started', {}, 5)), { type: 'run.started', seq: '' }],
    ['a missing seq reads as empty', block({ type: 'run.started', payload: {} }), { type: 'run.started', seq: '' }],
    ['without type, the event name', block({ seq: '2', payload: {} }, 'run.started'), { type: 'run.started', seq: '2' }],
    ['a type that is not text gives way to the event name', block({ type: 7, seq: '2', payload: {} }, 'run.started'), { type: 'run.started', seq: '2' }],
    ['the type wins over the event name', block(envelope('run.started', {}), 'stage.updated'), { type: 'run.started', seq: '1' }],
    ['without type and event name', block({ seq: '2', payload: {} }), null],
    ['data that is not JSON', block('{"type":"run.started",'), null],
    ['empty data', block(''), null],
    ['data that is an array', block([envelope('run.started', {})]), null],
    ['data that is null', block('null'), null],
    ['a payload of null', block(envelope('run.started', null)), null],
    ['a payload that is an array', block(envelope('run.started', [])), null],
    ['a payload that is text', block(envelope('run.started', 'x')), null],
    ['a missing payload', block({ type: 'run.started', seq: '1' }), null],
    ['an unknown type', block(envelope('run.progress', {})), null],
  ])('%s', (_name, given, expected) => {
    expect(normalize(given)).toEqual(expected);
  });
});

describe('chat events', () => {
  const SOURCES = [{ sourceId: 'L1', title: '民法典' }];
  test.each<[string, unknown, unknown]>([
    ['a stage of the list', envelope('stage.updated', { stage: 'retrieval' }), { stage: 'retrieval' }],
    ['the repair stage', envelope('stage.updated', { stage: 'repair' }), { stage: 'repair' }],
    ['a stage outside the list', envelope('stage.updated', { stage: 'plan' }), null],
    ['a stage that is missing', envelope('stage.updated', {}), null],
    ['sources', envelope('sources.updated', { sources: SOURCES }), { sources: SOURCES }],
    ['sources of null', envelope('sources.updated', { sources: null }), { sources: [] }],
    ['sources as an object', envelope('sources.updated', { sources: { a: 1 } }), { sources: [] }],
    ['text on the text channel', envelope('content.delta', { channel: 'text', text: '违约' }), { text: '违约' }],
    ['empty text on the text channel', envelope('content.delta', { channel: 'text', text: '' }), { text: '' }],
    ['text on another channel', envelope('content.delta', { channel: 'reasoning', text: '想' }), null],
    ['text without a channel', envelope('content.delta', { text: '想' }), null],
    ['a delta whose text is not text', envelope('content.delta', { channel: 'text', text: 3 }), null],
    [
      'a complete answer',
      envelope('answer.finalized', { text: '答', sources: SOURCES, questions: ['问一', '问二'], validation: 'verified' }),
      { answer: { text: '答', sources: SOURCES, questions: ['问一', '问二'], validation: 'verified' } },
    ],
    [
      'an answer with only its text',
      envelope('answer.finalized', { text: '答' }),
      { answer: { text: '答', sources: [], questions: [], validation: 'provisional' } },
    ],
    [
      'an answer with an unknown validation and a question that is not text',
      envelope('answer.finalized', { text: '答', sources: 'x', questions: ['问', 2], validation: 'checked' }),
      { answer: { text: '答', sources: [], questions: [], validation: 'provisional' } },
    ],
    [
      'an empty answer validated as failed',
      envelope('answer.finalized', { text: '', validation: 'failed' }),
      { answer: { text: '', sources: [], questions: [], validation: 'failed' } },
    ],
    ['an answer without text', envelope('answer.finalized', { sources: [], validation: 'verified' }), null],
    ['a finished run', envelope('run.finished', { status: 'completed', errorCode: null }), { status: 'completed', errorCode: null }],
    ['a failed run with its code', envelope('run.finished', { status: 'failed', errorCode: 'RATE_LIMITED' }), { status: 'failed', errorCode: 'RATE_LIMITED' }],
    ['a superseded run, code not text', envelope('run.finished', { status: 'superseded', errorCode: 9 }), { status: 'superseded', errorCode: null }],
    ['a status outside the six', envelope('run.finished', { status: 'cancelled' }), null],
    ['a drafting-only type', envelope('section.delta', { sectionKey: 'facts', text: 'x' }), null],
  ])('%s', (_name, given, fields) => {
    const { type, seq } = given as { type: string; seq: string };
    expect(normalizeChatRunEvent(block(given))).toEqual(fields === null ? null : { type, seq, ...(fields as object) });
  });
});

describe('drafting events', () => {
  const SECTION = { key: 'facts', title: '事实与理由', content: '…' };
  test.each<[string, unknown, unknown]>([
    ['any stage text', envelope('stage.updated', { stage: 'render' }), { stage: 'render' }],
    ['a stage that is not text', envelope('stage.updated', { stage: 1 }), null],
    ['a section start', envelope('section.started', { sectionKey: 'facts', index: 2, total: 5 }), { sectionKey: 'facts', index: 2, total: 5 }],
    ['a section start without positions', envelope('section.started', { sectionKey: 'facts' }), { sectionKey: 'facts', index: 0, total: 0 }],
    ['positions given as text', envelope('section.started', { sectionKey: 'facts', index: '3', total: '4' }), { sectionKey: 'facts', index: 3, total: 4 }],
    ['a section start without a key', envelope('section.started', { index: 1, total: 2 }), null],
    ['a section delta', envelope('section.delta', { sectionKey: 'facts', text: '原告' }), { sectionKey: 'facts', text: '原告' }],
    ['a section delta without text', envelope('section.delta', { sectionKey: 'facts' }), null],
    ['a section delta without key', envelope('section.delta', { text: '原告' }), null],
    ['a finished section', envelope('section.finalized', { section: SECTION }), { section: SECTION }],
    ['a finished section that is a list', envelope('section.finalized', { section: [SECTION] }), null],
    ['a finished section of null', envelope('section.finalized', { section: null }), null],
    ['sources', envelope('sources.updated', { sources: [{ id: 's' }] }), { sources: [{ id: 's' }] }],
    ['sources of null are dropped', envelope('sources.updated', { sources: null }), null],
    ['a finished document', envelope('document.finalized', { document: { id: 'd1' } }), { document: { id: 'd1' } }],
    ['a finished document that is a list', envelope('document.finalized', { document: [] }), null],
    ['any status text', envelope('run.finished', { status: 'cancelled', errorCode: 'X' }), { status: 'cancelled', errorCode: 'X' }],
    ['a status that is not text', envelope('run.finished', { status: null }), null],
    ['a chat-only type', envelope('content.delta', { channel: 'text', text: 'x' }), null],
  ])('%s', (_name, given, fields) => {
    const { type, seq } = given as { type: string; seq: string };
    expect(normalizeDraftingRunEvent(block(given))).toEqual(fields === null ? null : { type, seq, ...(fields as object) });
  });
});
