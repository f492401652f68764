import type { ApiRecord } from '@vemo/norvane-api';

export interface ConsultationTurn {
  id: string;
  seq: number;
  speaker: string;
  text: string;
  createdAt: string;
  fastLineStatus: string;
}

export interface FastLine {
  mustAskFacts: string[];
  riskCues: string[];
  suggestedQuestions: string[];
}

export interface ConsultationIssue {
  id: string;
  title: string;
  summary: string;
  laws: Array<{ title: string; article?: string | null }>;
}

export interface ConsultationState {
  turns: ConsultationTurn[];
  fastLine: FastLine | null;
  issues: ConsultationIssue[];
  finishedAt: string | null;
  summaryDocumentId: string | null;
}

export const SPEAKER_LABELS: Readonly<Record<string, string>> = { client: '来访人', lawyer: '律师' };
export const SPEAKER_PLACEHOLDERS: Readonly<Record<string, string>> = { client: '来访人说了什么…', lawyer: '律师的追问或说明…' };
export const TURN_LIMIT = 4000;

export const FAST_LINE_GROUPS: ReadonlyArray<{ key: keyof FastLine; title: string }> = [
  { key: 'mustAskFacts', title: '必问事实' },
  { key: 'riskCues', title: '风险线索' },
  { key: 'suggestedQuestions', title: '建议提问' },
];

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : []);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

export function consultationStateOf(record: ApiRecord): ConsultationState {
  const turns = Array.isArray(record.turns) ? (record.turns as ApiRecord[]) : [];
  const fast = record.fastLine as ApiRecord | null | undefined;
  const issues = Array.isArray(record.issues) ? (record.issues as ApiRecord[]) : [];
  return {
    turns: turns
      .map((turn) => ({
        id: text(turn.id),
        seq: typeof turn.seq === 'number' ? turn.seq : 0,
        speaker: text(turn.speaker),
        text: text(turn.text),
        createdAt: text(turn.createdAt),
        fastLineStatus: text(turn.fastLineStatus),
      }))
      .sort((a, b) => a.seq - b.seq),
    fastLine: fast
      ? { mustAskFacts: texts(fast.mustAskFacts), riskCues: texts(fast.riskCues), suggestedQuestions: texts(fast.suggestedQuestions) }
      : null,
    issues: issues.map((issue) => ({
      id: text(issue.id),
      title: text(issue.title),
      summary: text(issue.summary),
      laws: (Array.isArray(issue.laws) ? (issue.laws as ApiRecord[]) : []).map((law) => ({
        title: text(law.title),
        article: typeof law.article === 'string' ? law.article : null,
      })),
    })),
    finishedAt: typeof record.finishedAt === 'string' ? record.finishedAt : null,
    summaryDocumentId: typeof record.summaryDocumentId === 'string' ? record.summaryDocumentId : null,
  };
}

export function hasPendingTurn(state: ConsultationState | null): boolean {
  return !!state && state.turns.some((turn) => turn.fastLineStatus === 'pending');
}

/** An issue's laws as "title article" joined with "；". */
export function lawsLine(issue: ConsultationIssue): string {
  return issue.laws.map((law) => [law.title, law.article].filter(Boolean).join(' ')).join('；');
}
