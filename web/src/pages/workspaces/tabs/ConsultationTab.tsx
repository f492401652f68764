import { useEffect, useRef, useState } from 'react';
import { Button, Spinner, Text, Textarea, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { RefreshCw } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import {
  FAST_LINE_GROUPS,
  SPEAKER_LABELS,
  SPEAKER_PLACEHOLDERS,
  TURN_LIMIT,
  consultationStateOf,
  hasPendingTurn,
  lawsLine,
  type ConsultationState,
} from '../../../features/workspaces/consultation';
import { createConsultationPoll, type ConsultationPoll } from '../../../features/workspaces/consultationPoll';
import { newUuid } from '../../../platform/newUuid';
import { SegmentedChoice } from '../../../shared/controls/SegmentedChoice';
import { dateTimeLabel } from '../../../shared/dates';
import { toast } from '../../../shared/toast';

const useStyles = makeStyles({
  layout: { display: 'flex', flexWrap: 'wrap', gap: tokens.spacingHorizontalL, alignItems: 'flex-start' },
  record: { flex: '3 1 420px' },
  hints: { flex: '2 1 280px' },
  // In a box a fraction of a pixel wide the field measures a pixel wider than the box; nothing is cut off.
  field: { overflowX: 'hidden' },
  panel: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingHorizontalM,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusLarge,
    minWidth: 0,
  },
  head: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  spacer: { flex: '1 1 0' },
  muted: { color: tokens.colorNeutralForeground3 },
  small: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  turns: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  turn: { display: 'flex', flexDirection: 'column', gap: '2px', paddingBottom: tokens.spacingVerticalS, borderBottom: `1px solid ${tokens.colorNeutralStroke3}` },
  text: { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' },
  composer: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  composerLine: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  list: { margin: 0, paddingLeft: '20px', display: 'flex', flexDirection: 'column', gap: '2px' },
  finished: { color: tokens.colorPaletteGreenForeground1 },
});

export interface ConsultationTabProps {
  workspaceId: string;
  readOnly: boolean;
  calls: CloudApi['main']['workspaces']['consultation'];
  /** After finishing: the workspace page loads the workspace and the list again. */
  onFinished: () => void;
}

/** 接谈: turns of the interview on the left, the service's hints on the right. */
export function ConsultationTab({ workspaceId, readOnly, calls, onFinished }: ConsultationTabProps) {
  const styles = useStyles();
  const [state, setState] = useState<ConsultationState | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [speaker, setSpeaker] = useState<'client' | 'lawyer'>('client');
  const [draft, setDraft] = useState('');
  const [recording, setRecording] = useState(false);
  const [finishing, setFinishing] = useState(false);
  const poll = useRef<ConsultationPoll | null>(null);

  useEffect(() => {
    const mine = createConsultationPoll({
      load: async () => consultationStateOf(await calls.state(workspaceId)),
      onState: (next) => {
        setState(next);
        setLoadError(null);
      },
      onError: (failure) => setLoadError(userMessage(failure, '接谈记录加载失败')),
    });
    poll.current = mine;
    void mine.refresh();
    return () => mine.stop();
  }, [calls, workspaceId]);

  const open = state !== null && state.finishedAt === null;
  const canRecord = !recording && draft.trim() !== '';

  const record = async () => {
    if (!canRecord) return;
    setRecording(true);
    try {
      await calls.addTurn(workspaceId, { speaker, text: draft.trim() });
      setDraft('');
      await poll.current?.refresh();
    } catch (failure) {
      toast.error(userMessage(failure, '记录失败'));
    } finally {
      setRecording(false);
    }
  };

  const finish = async () => {
    setFinishing(true);
    try {
      const result = await calls.finish(workspaceId, { idempotencyKey: newUuid() });
      const answer = result as unknown as { state?: Record<string, unknown>; document?: { document?: { title?: string } } };
      if (answer.state) poll.current?.show(consultationStateOf(answer.state));
      toast.success(`接谈已结束，已生成「${answer.document?.document?.title ?? '接谈纪要'}」，归入案件后可在文书中查看`);
      onFinished();
    } catch (failure) {
      toast.error(userMessage(failure, '结束接谈失败'));
    } finally {
      setFinishing(false);
    }
  };

  const turns = state?.turns ?? [];
  const pending = hasPendingTurn(state);
  const fast = state?.fastLine ?? null;

  return (
    <div className={styles.layout}>
      <section className={mergeClasses(styles.panel, styles.record)} aria-label="接谈记录">
        <div className={styles.head}>
          <Text weight="semibold">接谈记录</Text>
          <Text className={styles.muted}>{turns.length}</Text>
          <span className={styles.spacer} />
          {state?.finishedAt && (
            <Text className={styles.small}>
              <span className={styles.finished}>已结束</span>
              {` ${dateTimeLabel(state.finishedAt)}${state.summaryDocumentId ? ' · 接谈纪要已生成' : ''}`}
            </Text>
          )}
          <Button size="small" appearance="subtle" icon={<RefreshCw size={14} />} aria-label="刷新" title="刷新" onClick={() => void poll.current?.refresh()} />
        </div>
        {loadError && state === null && <Text className={styles.muted}>{loadError}</Text>}
        {state !== null && turns.length === 0 && (
          <Text className={styles.muted}>把来访人说的话按轮次记下来，服务端会即时提示还需要问什么、哪里有风险。</Text>
        )}
        <div className={styles.turns} role="list" aria-label="接谈轮次">
          {turns.map((turn) => (
            <div key={turn.id} role="listitem" className={styles.turn}>
              <Text weight="semibold">{SPEAKER_LABELS[turn.speaker] ?? turn.speaker}</Text>
              <Text className={styles.small}>{`#${turn.seq} · ${dateTimeLabel(turn.createdAt)}`}</Text>
              <Text className={styles.text}>{turn.text}</Text>
            </div>
          ))}
        </div>
        {open && !readOnly && (
          <form
            className={styles.composer}
            aria-label="记录一轮"
            onSubmit={(event) => {
              event.preventDefault();
              void record();
            }}
          >
            <div className={styles.composerLine}>
              <Text className={styles.small}>发言人</Text>
              <SegmentedChoice
                ariaLabel="发言人"
                value={speaker}
                onChange={setSpeaker}
                options={[
                  { key: 'client', label: SPEAKER_LABELS.client },
                  { key: 'lawyer', label: SPEAKER_LABELS.lawyer },
                ]}
              />
            </div>
            <Textarea
              className={styles.field}
              aria-label="本轮内容"
              rows={3}
              resize="vertical"
              maxLength={TURN_LIMIT}
              value={draft}
              placeholder={SPEAKER_PLACEHOLDERS[speaker]}
              onChange={(_e, data) => setDraft(data.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter' && (event.metaKey || event.ctrlKey) && !event.nativeEvent.isComposing) {
                  event.preventDefault();
                  void record();
                }
              }}
            />
            <div className={styles.composerLine}>
              <Text className={styles.small}>⌘↵ 记录</Text>
              <span className={styles.spacer} />
              <Button appearance="secondary" disabled={turns.length === 0 || finishing} onClick={() => void finish()}>
                {finishing ? '生成纪要中…' : '结束接谈并生成纪要'}
              </Button>
              <Button type="submit" appearance="primary" disabled={!canRecord}>
                {recording ? '记录中…' : '记录这一轮'}
              </Button>
            </div>
          </form>
        )}
      </section>
      <section className={mergeClasses(styles.panel, styles.hints)} aria-label="即时提示">
        <Text weight="semibold">即时提示</Text>
        {state === null && !loadError && <Spinner size="tiny" label="加载中…" labelPosition="after" />}
        {state !== null && !fast && !pending && <Text className={styles.muted}>记录第一轮陈述后，这里会给出必问事实与风险提示。</Text>}
        {pending && <Spinner size="tiny" label="正在分析最新一轮…" labelPosition="after" />}
        {fast &&
          FAST_LINE_GROUPS.filter((group) => fast[group.key].length > 0).map((group) => (
            <div key={group.key}>
              <Text weight="semibold">{group.title}</Text>
              <ul className={styles.list}>
                {fast[group.key].map((item, index) => (
                  <li key={index}>
                    <Text>{item}</Text>
                  </li>
                ))}
              </ul>
            </div>
          ))}
        {state !== null && state.issues.length > 0 && (
          <div>
            <Text weight="semibold">争点</Text>
            <ul className={styles.list}>
              {state.issues.map((issue) => (
                <li key={issue.id}>
                  <Text weight="semibold">{issue.title}</Text>
                  {issue.summary && <Text className={styles.text}>{` ${issue.summary}`}</Text>}
                  {issue.laws.length > 0 && (
                    <div>
                      <Text className={styles.small}>{lawsLine(issue)}</Text>
                    </div>
                  )}
                </li>
              ))}
            </ul>
          </div>
        )}
        <Text className={styles.small}>提示由 AI 根据已记录内容生成，仅供接谈参考。</Text>
      </section>
    </div>
  );
}
