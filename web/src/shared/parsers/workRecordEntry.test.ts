import { describe, expect, test } from 'vitest';
import { findAmount, findDuration, parseWorkRecordEntry, type WorkRecordEntry } from './workRecordEntry';

const now = new Date(2026, 6, 15, 9, 30);

describe('findDuration', () => {
  test.each<[string, { minutes: number; text: string } | null]>([
    ['开庭2小时', { minutes: 120, text: '2小时' }],
    ['阅卷一个半小时', { minutes: 90, text: '一个半小时' }],
    ['会见两个半钟头', { minutes: 150, text: '两个半钟头' }],
    ['电话45分钟', { minutes: 45, text: '45分钟' }],
    ['写文书 1.5 小时', { minutes: 90, text: '1.5 小时' }],
    ['半小时', { minutes: 30, text: '半小时' }],
    ['等了2个小时', { minutes: 120, text: '2个小时' }],
    ['0小时', null],
    ['开庭', null],
  ])('%s', (text, duration) => {
    expect(findDuration(text)).toEqual(duration);
  });
});

describe('findAmount', () => {
  test.each<[string, { amount: number; text: string } | null]>([
    ['打车花了86块', { amount: 86, text: '86块' }],
    ['打车花了6.5块', { amount: 6.5, text: '6.5块' }],
    ['餐费120元', { amount: 120, text: '120元' }],
    ['两千块钱', { amount: 2000, text: '两千块钱' }],
    ['收到代理费2万', { amount: 20000, text: '2万' }],
    ['代理费3.5万', { amount: 35000, text: '3.5万' }],
    ['律师费 5000', { amount: 5000, text: '5000' }],
    // After a money word, a number that counts days, times or things is no amount.
    ['收到2026年的材料', null],
    ['支付35天', null],
    ['共计3个', null],
    ['花了0元', null],
  ])('%s', (text, amount) => {
    expect(findAmount(text)).toEqual(amount);
  });
});

describe('parseWorkRecordEntry', () => {
  test.each<[string, WorkRecordEntry]>([
    ['今天开庭2小时', { kind: 'work_log', minutes: 120, amount: null, occurredAt: '2026-07-15', description: '开庭' }],
    ['打车花了86块', { kind: 'expense', minutes: null, amount: 86, occurredAt: '2026-07-15', description: '打车' }],
    ['收到代理费2万', { kind: 'fee', minutes: null, amount: 20000, occurredAt: '2026-07-15', description: '代理费' }],
    // Decimals are amounts and durations, never a day.
    ['打车花了6.5块', { kind: 'expense', minutes: null, amount: 6.5, occurredAt: '2026-07-15', description: '打车' }],
    ['开庭2.5小时', { kind: 'work_log', minutes: 150, amount: null, occurredAt: '2026-07-15', description: '开庭' }],
    ['代理费3.5万', { kind: 'fee', minutes: null, amount: 35000, occurredAt: '2026-07-15', description: '代理费' }],
    ['7.20会见当事人1小时', { kind: 'work_log', minutes: 60, amount: null, occurredAt: '2026-07-20', description: '会见当事人' }],
    ['昨天高铁票350元吧', { kind: 'expense', minutes: null, amount: 350, occurredAt: '2026-07-14', description: '高铁票' }],
    ['花了200元', { kind: 'expense', minutes: null, amount: 200, occurredAt: '2026-07-15', description: '花了200元' }],
    ['律师费已到账', { kind: 'fee', minutes: null, amount: null, occurredAt: '2026-07-15', description: '律师费已到账' }],
    ['整理卷宗', { kind: 'work_log', minutes: null, amount: null, occurredAt: '2026-07-15', description: '整理卷宗' }],
    ['昨天', { kind: 'work_log', minutes: null, amount: null, occurredAt: '2026-07-14', description: '昨天' }],
  ])('%s', (text, entry) => {
    expect(parseWorkRecordEntry(text, now)).toEqual(entry);
  });
});
