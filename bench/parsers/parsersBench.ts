// Times the text parsers on long realistic text and on inputs built to make regular expressions backtrack.
import { parseCaseText } from '../../web/src/shared/parsers/caseText';
import { findDatePhrase } from '../../web/src/shared/parsers/datePhrase';
import { parseEventEntry } from '../../web/src/shared/parsers/eventEntry';
import { parseLabelledEntry } from '../../web/src/shared/parsers/labelledEntry';
import { parsePartyEntry } from '../../web/src/shared/parsers/partyEntry';
import { parseTaskEntry } from '../../web/src/shared/parsers/taskEntry';
import { parseWorkRecordEntry } from '../../web/src/shared/parsers/workRecordEntry';

const TARGET_MS = 20;
const ROUNDS = 21;
const now = new Date(2026, 6, 15, 9, 30);

function fill(pieces: string[], length: number): string {
  let text = '';
  for (let i = 0; text.length < length; i++) text += pieces[i % pieces.length];
  return text.slice(0, length);
}

const NARRATIVE = fill(
  [
    '我们代理周某，周某与吴某因借款发生纠纷，我们准备起诉。',
    '2024年3月5日周某向吴某转账人民币15万元，约定一年后归还，吴某至今未还，多次催要无果。',
    '对方住所地在某市某区，案件应由某市某区人民法院管辖，下周五之前要把起诉状和证据目录交上去。',
    '另查明，某某有限公司为吴某提供保证，保证期间尚未届满，可以一并主张对方支付利息和律师费3万元。',
    '开庭时间预计在7.20前后，庭审大约2.5小时，打车花了86块，复印费6.5元。',
  ],
  10_000,
);
const ENTRY = fill(
  [
    '明天上午9点在某区人民法院开庭，记得带原件，备注：提前半小时到。',
    '对方是被告某某有限公司，住所地某市某路1号，电话13800000000。',
    '今天会见当事人两个半小时，打车花了86块，收到代理费2万。',
  ],
  2_000,
);

// Runs that a backtracking pattern would retry from every position: digits, dots, numerals, names without end.
const ADVERSARIAL: [string, (length: number) => string][] = [
  ['digits', (n) => '1'.repeat(n)],
  ['digits and dots', (n) => fill(['1.'], n)],
  ['numerals', (n) => fill(['一二三四五六七八九十百千万'], n)],
  ['numerals before 月', (n) => '二'.repeat(n - 1) + '月'],
  ['Chinese without punctuation', (n) => fill(['某甲乙丙丁'], n)],
  ['names and connectors', (n) => fill(['张三诉李四与王五被'], n)],
  ['connectors without a pair', (n) => fill(['甲乙丙丁戊己庚辛壬癸诉', '甲乙丙丁戊己庚辛壬癸被', '甲乙丙丁戊己庚辛壬癸与'], n)],
  ['name-suffix characters without a pair', (n) => fill(['甲院乙会丙所丁学戊行诉'], n)],
  ['unclosed case numbers', (n) => fill(['（2024）京0105民初'], n)],
  ['particles', (n) => fill(['的了在到'], n - 1) + '字'],
  ['blanks after a decimal', (n) => '6.5' + ' '.repeat(n - 3)],
  ['money words', (n) => fill(['收费代理费花了'], n)],
  ['labels', (n) => fill(['住址电话姓名'], n)],
];

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(call: () => unknown): number {
  for (let i = 0; i < 3; i++) call();
  const samples: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    call();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const eventTypes = [
  { code: 'hearing', name: '开庭' },
  { code: 'filing', name: '立案' },
];
const roleOptions = [
  { label: '原告', value: 'plaintiff' },
  { label: '被告', value: 'defendant' },
];
const fields = [
  { key: 'name', labels: ['姓名', '名称'] },
  { key: 'phone', labels: ['电话'] },
  { key: 'address', labels: ['住址', '地址'] },
];

const QUICK_ENTRY: [string, (text: string) => unknown][] = [
  ['parseEventEntry', (text) => parseEventEntry(text, eventTypes, now)],
  ['parsePartyEntry', (text) => parsePartyEntry(text, roleOptions)],
  ['parseTaskEntry', (text) => parseTaskEntry(text, now)],
  ['parseWorkRecordEntry', (text) => parseWorkRecordEntry(text, now)],
  ['parseLabelledEntry', (text) => parseLabelledEntry(text, fields)],
  ['findDatePhrase', (text) => findDatePhrase(text, now)],
];

const rows: [string, string, number][] = [];
rows.push(['parseCaseText', 'narrative, 10,000 chars', time(() => parseCaseText(NARRATIVE, { now }))]);
for (const [kind, make] of ADVERSARIAL) {
  const text = make(10_000);
  rows.push(['parseCaseText', `${kind}, 10,000 chars`, time(() => parseCaseText(text, { now }))]);
}
for (const [name, parse] of QUICK_ENTRY) {
  rows.push([name, 'entries, 2,000 chars', time(() => parse(ENTRY))]);
  let worst: [string, number] = ['', 0];
  for (const [kind, make] of ADVERSARIAL) {
    const text = make(2_000);
    const ms = time(() => parse(text));
    if (ms >= worst[1]) worst = [kind, ms];
  }
  rows.push([name, `slowest adversarial (${worst[0]}), 2,000 chars`, worst[1]]);
}

let missed = 0;
for (const [name, input, ms] of rows) {
  const verdict = ms < TARGET_MS ? 'met' : 'MISSED';
  if (ms >= TARGET_MS) missed++;
  console.log(`${name.padEnd(22)} ${input.padEnd(52)} median ${ms.toFixed(2).padStart(7)} ms   target < ${TARGET_MS} ms: ${verdict}`);
}
if (missed > 0) console.log(`${missed} measurement(s) above target`);
