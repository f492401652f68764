// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { A4, PdfLayoutEngine, defaultParagraphStyle } from './pdfEngine';
import { shippedFont } from './testing/fixtureFont';

// What a reader's tools see in an exported PDF: poppler measures each glyph by the font's width table, and drops
// text that lies off the page.

const kMargin = 56;

// Each line starts with a Latin letter, so shaping draws digits in their Latin forms.
const kLines = [
  ['an account number', 'Account 收款账号：6222 0210 0112 3456 789，户名：张三，开户行：中国工商银行深圳分行营业部 6222021001123456789'],
  ['an amount with separators', 'Total 借款本金 100,000.00 元 摘要：借款，利息 10,101.01 元，合计 110,101.01 元，已还 1,000,000.00 元'],
  ['a case number', 'Case No.（2024）粤0304执5678号 与（2023）沪0115民初10101号 申请执行人李四 被执行人王五 1010101010'],
  ['a URL', 'See https://wenshu.court.gov.cn/website/wenshu/181107ANFZ0BXSK4/index.html?docId=0101010110011001 查看裁判文书'],
] as const;

interface Word {
  text: string;
  xMin: number;
  xMax: number;
}

let dir: string;
let words: Word[];
let text: string;

const squeeze = (value: string) => value.replace(/\s+/g, '');

beforeAll(async () => {
  const engine = await PdfLayoutEngine.create(shippedFont(), kMargin);
  for (const [, line] of kLines) engine.paragraph(line, defaultParagraphStyle);
  dir = mkdtempSync(join(tmpdir(), 'pdf-text-'));
  const file = join(dir, 'lines.pdf');
  writeFileSync(file, await engine.save());
  text = execFileSync('pdftotext', ['-enc', 'UTF-8', file, '-'], { encoding: 'utf8' });
  const boxes = execFileSync('pdftotext', ['-enc', 'UTF-8', '-bbox', file, '-'], { encoding: 'utf8' });
  words = Array.from(boxes.matchAll(/<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g), (m) => ({
    xMin: Number(m[1]),
    xMax: Number(m[2]),
    text: m[3],
  }));
}, 60_000);

afterAll(() => rmSync(dir, { recursive: true, force: true }));

describe('mixed Latin, digits and Chinese in an exported PDF', () => {
  test.each(kLines)('%s reads back whole', (_name, line) => {
    expect(squeeze(text)).toContain(squeeze(line));
  });

  test('every word lies within the text area', () => {
    expect(words.length).toBeGreaterThan(20);
    const outside = words.filter((word) => word.xMin < kMargin - 0.5 || word.xMax > A4.width - kMargin + 0.5);
    expect(outside).toEqual([]);
  });
});
