import { ApiError } from '@vemo/norvane-api';
import { describe, expect, test } from 'vitest';
import { problemWord, userMessage } from './userMessage';

function validation(details: unknown, message = '请求参数有误'): ApiError {
  return new ApiError({ message, status: 400, code: 'VALIDATION_FAILED', details: { code: 'VALIDATION_FAILED', details } });
}

const FALLBACK = '保存失败';

describe('userMessage', () => {
  test.each([
    {
      what: 'one item on payload.amount',
      error: validation([{ field: 'payload.amount', message: 'Number must be greater than 0' }]),
      text: '请求参数有误：金额太小',
    },
    {
      what: 'two items, title required and amount too small',
      error: validation([
        { field: 'title', message: 'Required' },
        { field: 'amount', message: 'too_small' },
      ]),
      text: '请求参数有误：标题必填，金额太小',
    },
    {
      what: 'an unknown field, a missing message and a non-object item',
      error: validation([{ field: 'foo.bar', message: 'Expected ISO datetime' }, 'junk', { field: 'note' }], '校验未通过'),
      text: '校验未通过：有字段日期格式不对，备注不符合要求',
    },
    { what: 'a validation error without usable items', error: validation(['junk', 3]), text: '请求参数有误' },
    { what: 'a validation error with an empty list', error: validation([]), text: '请求参数有误' },
    {
      what: 'another code with a details list',
      error: new ApiError({ message: '冲突', status: 409, code: 'HTTP_409', details: { details: [{ field: 'title', message: 'Required' }] } }),
      text: '冲突',
    },
    { what: 'a client-side ApiError', error: new ApiError({ message: '网络不可用，请求超时', status: 0, code: 'TIMEOUT' }), text: '网络不可用，请求超时' },
    { what: 'a plain error "Failed to fetch"', error: new TypeError('Failed to fetch'), text: '网络连接失败，请检查网络后重试' },
    { what: 'a plain error "net::ERR_CONNECTION_REFUSED"', error: new Error('net::ERR_CONNECTION_REFUSED'), text: '网络连接失败，请检查网络后重试' },
    { what: 'a plain error "connect ECONNREFUSED"', error: new Error('connect ECONNREFUSED 127.0.0.1'), text: '网络连接失败，请检查网络后重试' },
    { what: 'an English error that is not about the network', error: new Error('Unexpected token < in JSON'), text: FALLBACK },
    { what: 'a Chinese error', error: new Error('浏览器模式不能读取本机文件，请在桌面壳里操作'), text: '浏览器模式不能读取本机文件，请在桌面壳里操作' },
    { what: 'an error with an empty message', error: new Error(''), text: FALLBACK },
    { what: 'an object with a Chinese message', error: { message: '读取失败' }, text: '读取失败' },
    { what: 'a bridge string in Chinese', error: '写入文件失败：磁盘已满', text: '写入文件失败：磁盘已满' },
    { what: 'a bridge string in another language', error: 'Permission denied', text: 'Permission denied' },
    { what: 'a network-like string', error: 'TypeError: Load failed', text: '网络连接失败，请检查网络后重试' },
    { what: 'a blank string', error: '   ', text: FALLBACK },
    { what: 'nothing', error: undefined, text: FALLBACK },
    { what: 'a number', error: 42, text: FALLBACK },
  ])('$what', ({ error, text }) => {
    expect(userMessage(error, FALLBACK)).toBe(text);
  });
});

describe('problem words', () => {
  test.each([
    ['Invalid date', '日期格式不对'],
    ['must be ISO 8601', '日期格式不对'],
    ['Required', '必填'],
    ['field required', '必填'],
    ['String must contain at least 1 character(s)', '太小'],
    ['value >= 1', '太小'],
    ['MIN length', '太小'],
    ['too_big', '太大'],
    ['Must be at most 10', '太大'],
    ['Invalid email', '格式不对'],
    ['REQUIRED', '不符合要求'],
    ['something else', '不符合要求'],
    [undefined, '不符合要求'],
  ])('%j gives %s', (message, word) => {
    expect(problemWord(message)).toBe(word);
  });
});
