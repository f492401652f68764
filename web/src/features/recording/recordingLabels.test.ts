import { describe, expect, test } from 'vitest';
import { failureText, formatDuration, speakerLabel } from './recordingLabels';

describe('formatDuration', () => {
  test.each([
    [3725, '1:02:05'],
    [65, '01:05'],
    [0, '00:00'],
    [3599, '59:59'],
    [3600, '1:00:00'],
    [36_061, '10:01:01'],
    [-4, '00:00'],
  ])('%i s → %s', (seconds, shown) => {
    expect(formatDuration(seconds)).toBe(shown);
  });
});

describe('failureText', () => {
  test.each([
    [undefined, '处理失败'],
    ['', '处理失败'],
    ['OCR_INPUT_REJECTED', '转写服务拒收：这段可能没有声音'],
    ['OCR_TIMEOUT', '转写失败'],
    ['AI_UNAVAILABLE', '整理失败'],
    ['INTAKE_WORKER_FAILED', '整理失败'],
    ['SOMETHING_ELSE', '处理失败'],
  ])('%s → %s', (code, shown) => {
    expect(failureText(code)).toBe(shown);
  });
});

test.each([
  [{ '1': 'lawyer' }, 1, '律师'],
  [{ '2': 'client' }, 2, '客户'],
  [{ '3': 'other' }, 3, '其他'],
  [{ '1': 'lawyer' }, 4, '说话人 4'],
  [{ '5': 'judge' }, 5, '说话人 5'],
])('speaker %#', (roles, speaker, shown) => {
  expect(speakerLabel(roles, speaker)).toBe(shown);
});
