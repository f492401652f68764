// diffLines on two texts of 2,000 lines each (the largest a diff with its table may take), a tenth of the
// lines changed: median of 11 runs after 3 warm-up runs, against 150 ms.
import { diffLines } from '../../web/packages/text-diff/src/index';

const kLines = 2000;
const kLimitMs = 150;
const kRuns = 11;
const kWarmUp = 3;

const paragraph = (i: number) => `第${i}段：被告应于二〇二四年${(i % 12) + 1}月${(i % 28) + 1}日前向原告支付货款人民币${1000 + i}元及逾期利息。`;
const before = Array.from({ length: kLines }, (_, i) => paragraph(i));
// Every tenth line rewritten, every fiftieth dropped and a new one put in its place elsewhere.
const after = before
  .map((line, i) => (i % 10 === 3 ? `${line}（已核对）` : line))
  .filter((_line, i) => i % 50 !== 7);
while (after.length < kLines) after.splice(after.length - (after.length % 97), 0, `新增第${after.length}段。`);

// Wall time is what counts; the process's CPU time beside it shows how much of it a busy machine took away.
function once(): { wall: number; cpu: number } {
  const cpuStart = process.cpuUsage();
  const start = performance.now();
  const hunks = diffLines(before, after);
  const wall = performance.now() - start;
  const cpu = process.cpuUsage(cpuStart);
  if (hunks.length < 2) throw new Error('the texts should differ');
  return { wall, cpu: (cpu.user + cpu.system) / 1000 };
}

const medianOf = (values: number[]) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];

for (let i = 0; i < kWarmUp; i++) once();
const runs = Array.from({ length: kRuns }, once);
const walls = runs.map((run) => run.wall);
const median = medianOf(walls);
const ok = median < kLimitMs;
console.log(
  `diffLines ${before.length} × ${after.length} lines: median ${median.toFixed(1)} ms (min ${Math.min(...walls).toFixed(1)}, max ${Math.max(...walls).toFixed(1)}; CPU median ${medianOf(runs.map((run) => run.cpu)).toFixed(1)} ms; target < ${kLimitMs} ms) ${ok ? 'ok' : 'SLOW'}`,
);
if (!ok) process.exitCode = 1;
