import { expect, test } from 'vitest';
import { sanitizeExplanation } from './sanitizeExplanation';

test.each([
  ['这条期限由判决送达推导 (ruleCode=appeal_15d)，届满日为 3 月 20 日。', '这条期限由判决送达推导，届满日为3月20日。'],
  ['状态为 pending（status = done_x）。', '状态为待办理。'],
  ['当前 done ， 已 dismissed，，，曾 cancelled', '当前已办理，已已忽略，曾已取消'],
  ['任务 suspended 后 active', '任务已暂停后进行中'],
  ['trace 为 null，所以没有推导。', '没有规则推导记录，所以没有推导。'],
  ['trace=空。dueAt 是 null。', '没有规则推导记录。没有设定期限。'],
  ['备注是 undefined', '备注是空'],
  ['  上诉期  15   天  ', '上诉期15天'],
  ['按 LPR 计算利息', null],
  ['字段 sourceEvent 缺失', null],
  ['仅有一个字母 A 与数字 15', '仅有一个字母A与数字15'],
  ['文字 a b c', '文字a b c'],
])('%s → %s', (text, cleaned) => {
  expect(sanitizeExplanation(text)).toBe(cleaned);
});
