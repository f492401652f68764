import { useCallback, useState } from 'react';
import { Button, MessageBar, MessageBarActions, MessageBarBody, Spinner, Text, Textarea, Title2, makeStyles, tokens } from '@fluentui/react-components';
import { isApiError, type CloudApi } from '@vemo/norvane-api';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useStore } from '../../shared/store';
import { toast } from '../../shared/toast';
import { trackKey, type TrackMap } from '../../shared/tracks';
import { ReviewCandidates } from './ReviewCandidates';
import { ReviewCaseHeader } from './ReviewCaseHeader';
import { ReviewFollowUps } from './ReviewFollowUps';
import { ReviewParties } from './ReviewParties';
import type { RecordingViewProps } from './RecordingSession';
import { TranscriptPanel } from './TranscriptPanel';
import { sentenceStart, type SentenceRef } from './evidence';
import type { CloudRecording } from './recordingTypes';
import { useRecordingPageStyles } from './recordingStyles';
import { canSubmit, confirmBody, rejectedCandidate, reviewFormOf, staleExtraction, withCandidateDate, type ReviewForm } from './reviewForm';
import { DISCARD_FAILED } from './RecordingProcessing';
import { useEngineAction } from './useEngineAction';
import { useTranscriptPlayer } from './useTranscriptPlayer';

const REJECTING_CODES: ReadonlySet<string> = new Set(['DRAFT_INCOMPLETE', 'EVIDENCE_INVALID']);

const useStyles = makeStyles({
  layout: {
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 1fr) minmax(260px, 400px)',
    gap: '16px',
    alignItems: 'start',
    '@media (max-width: 900px)': { gridTemplateColumns: 'minmax(0, 1fr)' },
  },
  form: { display: 'flex', flexDirection: 'column', gap: '16px', minWidth: 0 },
  transcript: { position: 'sticky', top: 0, maxHeight: 'calc(100vh - 140px)', overflowY: 'auto' },
  header: { display: 'flex', alignItems: 'flex-start', gap: '12px', flexWrap: 'wrap' },
  headText: { display: 'flex', flexDirection: 'column', flex: '1 1 320px', minWidth: 0 },
  summary: { display: 'grid', gridTemplateColumns: 'max-content minmax(0, 1fr)', columnGap: '12px', rowGap: '4px', margin: 0 },
  pair: { display: 'contents' },
  term: { color: tokens.colorNeutralForeground3 },
  value: { margin: 0, whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' },
});

const SUMMARY_TERMS = [
  ['purpose', '来意'],
  ['facts', '案情'],
  ['demands', '诉求'],
  ['lawyerOpinion', '律师意见'],
] as const;

export interface RecordingReviewProps extends RecordingViewProps {
  main: CloudApi['main'];
  tracks: TrackMap;
  onCreated: (matterId: string) => void;
}

/** The form of one review version; a new version from the server starts it afresh. */
function useReviewForm(recording: CloudRecording | null) {
  const version = recording?.review?.brief ? recording.review.version : null;
  const [held, setHeld] = useState(() => ({ version, form: reviewFormOf(recording), invalid: null as number | null }));
  if (held.version !== version) {
    const fresh = { version, form: reviewFormOf(recording), invalid: null };
    setHeld(fresh);
    return { ...fresh, setHeld };
  }
  return { ...held, setHeld };
}

/** Checking what the interview gave before it becomes a case (or goes into one). */
export function RecordingReview({ engine, session, main, tracks, onCreated }: RecordingReviewProps) {
  const styles = useStyles();
  const page = useRecordingPageStyles();
  const recording = useStore(session, (s) => s.recording);
  const busy = useStore(session, (s) => s.busy);
  const error = useStore(session, (s) => s.error);
  const run = useEngineAction();
  const { form, invalid, setHeld } = useReviewForm(recording);
  const audioUrl = useCallback((segmentIndex: number) => engine.audioUrl(segmentIndex), [engine]);
  const player = useTranscriptPlayer(audioUrl);

  const review = recording?.review;
  const brief = review?.brief;
  if (!recording || !review || !brief || !form) return null;

  const edit = (change: (current: ReviewForm) => ReviewForm) =>
    setHeld((held) => (held.form ? { ...held, form: change(held.form) } : held));
  const seek = (ref: SentenceRef) => void player.seek(ref, sentenceStart(recording.transcript, ref));
  const stale = staleExtraction(form, review);
  const { caseType, role } = form.header;
  const track = caseType && role ? tracks[trackKey(caseType, role)] : undefined;

  const submit = async () => {
    try {
      const answer = await engine.confirm(confirmBody(form));
      const created = answer.outcome?.summary?.tasks?.create ?? 0;
      toast.success(created > 0 ? `案件已创建，已生成 ${created} 项期限任务` : '案件已创建');
      engine.reset();
      onCreated(answer.matterId);
    } catch (failure) {
      // The engine has put its text into the store's error; a rejected candidate is marked in the list.
      const index = isApiError(failure) && REJECTING_CODES.has(failure.code) ? rejectedCandidate(failure.field) : null;
      if (index !== null) setHeld((held) => ({ ...held, invalid: index }));
    }
  };

  return (
    <div className={page.page}>
      <div className={styles.header}>
        <div className={styles.headText}>
          <Title2 as="h1">{form.supplement ? '核对补录内容' : '核对并创建案件'}</Title2>
          <Text className={page.muted}>
            {form.supplement
              ? '确认后写进已有案件：台账事件、当事人（同名同方不重复）、录音材料、备注、待办。'
              : '确认后案件、当事人、台账事件与期限任务、录音材料、备注、待办一次落地。'}
          </Text>
        </div>
        <div className={page.row}>
          <Button disabled={busy} onClick={() => run(() => engine.discard(), DISCARD_FAILED)}>
            丢弃
          </Button>
          <Button appearance="primary" disabled={busy || !canSubmit(form) || stale !== null} icon={busy ? <Spinner size="tiny" /> : undefined} onClick={() => void submit()}>
            {form.supplement ? '写入案件' : '创建案件'}
          </Button>
        </div>
      </div>
      {stale && (
        <MessageBar intent="warning">
          <MessageBarBody>{`事实候选是按「${stale.caseType} / ${stale.role}」的程序线抽的，改了案件类型或我方地位要重新抽取。`}</MessageBarBody>
          <MessageBarActions>
            <Button size="small" disabled={busy} onClick={() => run(() => engine.reextract(caseType, role))}>
              按新程序线重新抽取
            </Button>
          </MessageBarActions>
        </MessageBar>
      )}
      <ErrorBar message={error} />
      {brief.issues?.length > 0 && (
        <MessageBar intent="warning">
          <MessageBarBody>{brief.issues.join('；')}</MessageBarBody>
        </MessageBar>
      )}
      <div className={styles.layout}>
        <div className={styles.form}>
          <section className={page.card} aria-label="谈话摘要">
            <Text weight="semibold" size={400}>
              谈话摘要
            </Text>
            <dl className={styles.summary}>
              {SUMMARY_TERMS.map(([field, term]) => (
                <div key={field} className={styles.pair}>
                  <dt className={styles.term}>{term}</dt>
                  <dd className={styles.value}>{brief.summary?.[field] || '—'}</dd>
                </div>
              ))}
            </dl>
          </section>
          {!form.supplement && (
            <section className={page.card} aria-label="案件表头">
              <Text weight="semibold" size={400}>
                案件表头
              </Text>
              <ReviewCaseHeader
                main={main}
                header={form.header}
                matter={brief.matter ?? {}}
                onSeek={seek}
                onChange={(fields) => edit((current) => ({ ...current, header: { ...current.header, ...fields } }))}
              />
            </section>
          )}
          <div className={page.card}>
            <ReviewParties parties={form.parties} onChange={(parties) => edit((current) => ({ ...current, parties }))} />
          </div>
          <div className={page.card}>
            <ReviewCandidates
              candidates={form.candidates}
              track={track}
              invalidIndex={invalid}
              onSeek={seek}
              onCheck={(index, checked) =>
                edit((current) => ({ ...current, candidates: current.candidates.map((entry, i) => (i === index ? { ...entry, checked } : entry)) }))
              }
              onDate={(index, date) => edit((current) => withCandidateDate(current, index, date))}
            />
          </div>
          <div className={page.card}>
            <ReviewFollowUps
              followUps={form.followUps}
              onChange={(key, fields) =>
                edit((current) => ({ ...current, followUps: current.followUps.map((item) => (item.key === key ? { ...item, ...fields } : item)) }))
              }
            />
          </div>
          <section className={page.card} aria-label="置顶备注">
            <Text weight="semibold" size={400}>
              置顶备注
            </Text>
            <Textarea rows={6} resize="vertical" aria-label="置顶备注" placeholder="留空则不建备注" value={form.note} onChange={(_e, data) => edit((current) => ({ ...current, note: data.value }))} />
          </section>
        </div>
        <div className={`${page.card} ${styles.transcript}`}>
          <TranscriptPanel transcript={recording.transcript ?? []} audio={player.audio} active={player.active} loadingSegment={player.loadingSegment} onSeek={seek} />
        </div>
      </div>
    </div>
  );
}
