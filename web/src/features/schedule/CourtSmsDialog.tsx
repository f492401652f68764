import { useEffect, useRef, useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogTitle,
  Field,
  Text,
  Textarea,
  Tooltip,
  makeStyles,
  mergeClasses,
  tokens,
} from '@fluentui/react-components';
import type { ApiRecord, EventOutcome, MatterChanges } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { DatePicker } from '../../shared/controls/DatePicker';
import { FormDialogSurface, SubmitButton } from '../../shared/controls/DialogForm';
import { dialogStackStyle, dialogSurfaceStyle } from '../../shared/controls/dialogStyles';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { dayLabel } from '../../shared/dates';
import { countDeadlineChanges } from '../../shared/deadlineChanges';
import { CandidateCard } from '../../shared/events/CandidateCard';
import { extractEvents, toCandidateCard, type ExtractCall } from '../../shared/events/candidates';
import type { NewEvent } from '../../shared/events/matterEvent';
import { toast } from '../../shared/toast';
import { trackKey, type TrackMap } from '../../shared/tracks';
import { checkedCount, markRecorded, recordChecked, recordingProblem, smsCandidatesOf, withChecked, withDate, type SmsCandidate } from './smsCandidates';
import { isVerificationCodeText, offeredFacts, readSmsFacts } from './smsFacts';
import { SmsFactsBlock } from './SmsFactsBlock';

const useStyles = makeStyles({
  surface: dialogSurfaceStyle('640px'),
  content: { ...dialogStackStyle, minWidth: 0 },
  lead: { color: tokens.colorNeutralForeground2 },
  cards: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  unknown: { opacity: 0.6 },
  recorded: { color: tokens.colorPaletteGreenForeground1, fontSize: tokens.fontSizeBase200 },
  // Three buttons side by side: their labels stay on one line.
  actions: { whiteSpace: 'nowrap' },
});

/** A case the SMS can belong to, as the case list holds it. */
export interface SmsCase {
  id: string;
  matterId: string;
  name: string;
  caseType: string;
  role: string;
  roleLabel: string;
  status: string;
}

export interface CourtSmsDialogProps {
  open: boolean;
  cases: readonly SmsCase[];
  tracks: TrackMap;
  /** The case number and court each case holds now, by matter id. */
  current: Readonly<Record<string, { caseNo?: string | null; court?: string | null } | null>>;
  extract: ExtractCall;
  recordEvent: (matterId: string, body: NewEvent & { requestId: string }) => Promise<EventOutcome>;
  updateMatter: (matterId: string, changes: MatterChanges) => Promise<unknown>;
  newUuid: () => string;
  openLink: (link: string) => Promise<void>;
  /** The case's number or court was written back. */
  onCaseChanged: () => void;
  /** Every checked candidate is recorded; `created` counts the deadlines they derived. */
  onRecorded: (item: SmsCase, created: number) => void;
  onClose: () => void;
}

type Step = 'paste' | 'pick' | 'review';

const UNMODELLED = '程序线尚未建模，暂不能记录事件';
const TRACK_MISSING = '办案轨道加载失败，请刷新后重试';

/** "法院短信 · 解析确认": paste a service notice, pick its case, review the events found and record them. */
export function CourtSmsDialog(props: CourtSmsDialogProps) {
  const { open, cases, tracks, current, onClose } = props;
  const styles = useStyles();
  const [step, setStep] = useState<Step>('paste');
  const [text, setText] = useState('');
  const [matterId, setMatterId] = useState('');
  const [candidates, setCandidates] = useState<SmsCandidate[]>([]);
  const [busy, setBusy] = useState(false);
  const [writing, setWriting] = useState(false);
  const [written, setWritten] = useState<MatterChanges>({});
  const [error, setError] = useState<string | null>(null);
  // One request id per candidate, kept across retries, and the deadlines already counted.
  const requestIds = useRef(new Map<string, string>());
  const created = useRef(0);
  const textRef = useRef<HTMLTextAreaElement>(null);
  useFocusOnOpen(open && step === 'paste', textRef);

  useEffect(() => {
    if (!open) return;
    setStep('paste');
    setCandidates([]);
    setError(null);
    setWritten({});
  }, [open]);

  const choices = cases.filter((item) => item.matterId && item.status === 'active');
  const chosen = choices.find((item) => item.matterId === matterId) ?? null;
  const track = chosen ? tracks[trackKey(chosen.caseType, chosen.role)] : undefined;
  const options = choices.map((item) => {
    const unmodelled = tracks[trackKey(item.caseType, item.role)] === null;
    return { value: item.matterId, label: `${item.name} · ${item.roleLabel}${unmodelled ? ` · ${UNMODELLED}` : ''}` };
  });

  const close = () => {
    if (!busy) onClose();
  };

  const next = () => {
    if (text.trim() === '') return;
    if (isVerificationCodeText(text)) {
      setError('这像是验证码短信，已忽略');
      return;
    }
    setError(null);
    setStep('pick');
  };

  const parse = async () => {
    if (!chosen || busy) return;
    if (track === null) return setError(UNMODELLED);
    if (track === undefined) return setError(TRACK_MISSING);
    setBusy(true);
    setError(null);
    try {
      const found = await extractEvents(props.extract, text.trim(), track);
      setCandidates(smsCandidatesOf(found));
      requestIds.current = new Map();
      created.current = 0;
      setStep('review');
    } catch (failure) {
      setError(userMessage(failure, '解析失败，请重试'));
    } finally {
      setBusy(false);
    }
  };

  const record = async () => {
    if (!chosen || busy) return;
    const problem = recordingProblem(candidates);
    if (problem) return setError(problem);
    setBusy(true);
    setError(null);
    const ids = requestIds.current;
    try {
      await recordChecked(
        candidates,
        async (event, key) => {
          if (!ids.has(key)) ids.set(key, props.newUuid());
          const payload: ApiRecord | undefined = event.payload && Object.keys(event.payload).length > 0 ? event.payload : undefined;
          const reply = await props.recordEvent(chosen.matterId, {
            type: event.type,
            occurredAt: event.occurredAt,
            ...(payload ? { payload } : {}),
            requestId: ids.get(key)!,
          });
          return countDeadlineChanges(reply?.outcome?.summary, 'create');
        },
        (key, count) => {
          created.current += count;
          setCandidates((list) => markRecorded(list, key));
        },
      );
      setBusy(false);
      props.onRecorded(chosen, created.current);
    } catch (failure) {
      setError(userMessage(failure, '记录失败，请重试'));
      setBusy(false);
    }
  };

  const writeBack = async (offered: MatterChanges) => {
    if (!chosen) return;
    setWriting(true);
    try {
      await props.updateMatter(chosen.matterId, offered);
      setWritten((held) => ({ ...held, ...offered }));
      toast.success('已回填到案件');
      props.onCaseChanged();
    } catch (failure) {
      toast.error(userMessage(failure, '回填失败'));
    } finally {
      setWriting(false);
    }
  };

  const submit = () => {
    if (step === 'paste') next();
    else if (step === 'pick') void parse();
    else void record();
  };

  const toggle = (item: SmsCandidate, checked: boolean) => {
    if (item.candidate.eventCode === null) {
      toast.info('未识别出事件类型，无法记录');
      return;
    }
    setCandidates((list) => withChecked(list, item.key, checked));
  };

  const checked = checkedCount(candidates);
  const facts = readSmsFacts(text);
  const held = chosen ? { ...current[chosen.matterId], ...written } : null;
  const offered = offeredFacts(facts, held);
  const offeredChanges: MatterChanges = {
    ...(offered.caseNo !== null ? { caseNo: offered.caseNo } : {}),
    ...(offered.court !== null ? { court: offered.court } : {}),
  };

  const submitDisabled =
    step === 'paste' ? text.trim() === '' : step === 'pick' ? !chosen || busy || track === null : busy || checked === 0;

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_event, data) => !data.open && close()}>
      <FormDialogSurface surfaceClassName={styles.surface} onSubmit={submit}>
        <DialogBody>
          <DialogTitle>法院短信 · 解析确认</DialogTitle>
          <DialogContent className={styles.content}>
            {step === 'paste' && (
              <Field label="短信原文" hint="不静默读取剪贴板，仅解析你粘贴的内容 · 验证码类短信会被直接忽略">
                <Textarea
                  ref={textRef}
                  rows={5}
                  resize="vertical"
                  value={text}
                  placeholder="粘贴法院 / 仲裁机构的送达短信原文"
                  onChange={(_event, data) => setText(data.value)}
                />
              </Field>
            )}
            {step === 'pick' && (
              <Field label="短信属于哪个案件？" hint="解析按该案件的办案轨道进行；程序线未建模的案件不可选。">
                {options.length === 0 ? (
                  <Text>还没有办理中的云端案件，请先新建案件</Text>
                ) : (
                  <OptionSelect value={matterId} onChange={setMatterId} options={options} ariaLabel="短信属于哪个案件？" placeholder="选择案件" disabled={busy} />
                )}
              </Field>
            )}
            {step === 'review' && chosen && (
              <>
                <Text className={styles.lead}>{chosen.name} · 勾选要记录的事件；缺日期的先补日期</Text>
                <SmsFactsBlock
                  offered={offered}
                  links={facts.links}
                  canWriteBack={!writing && Boolean(chosen.matterId)}
                  onWriteBack={() => void writeBack(offeredChanges)}
                  onOpenLink={(link) => void props.openLink(link)}
                />
                {candidates.length === 0 ? (
                  <Text>没有从短信里识别出事件</Text>
                ) : (
                  <div className={styles.cards}>
                    {candidates.map((item) => {
                      const card = toCandidateCard(item.candidate, item.key, track);
                      const known = item.candidate.eventCode !== null;
                      return (
                        <div key={item.key} className={mergeClasses(!known && styles.unknown)} data-recorded={item.recorded ? 'true' : undefined}>
                          <CandidateCard
                            card={card}
                            dateLabel={item.candidate.occurredAt ? dayLabel(item.candidate.occurredAt) : undefined}
                            checked={item.checked}
                            disabled={item.recorded || busy}
                            onCheckedChange={(value) => toggle(item, value)}
                            dateEditor={
                              item.recorded ? (
                                <Text className={styles.recorded}>已记录</Text>
                              ) : known ? (
                                <DatePicker
                                  value={item.candidate.occurredAt ?? ''}
                                  placeholder="补日期"
                                  ariaLabel="事件日期"
                                  disabled={busy}
                                  onChange={(date) => setCandidates((list) => withDate(list, item.key, date))}
                                />
                              ) : undefined
                            }
                          />
                        </div>
                      );
                    })}
                  </div>
                )}
              </>
            )}
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions className={styles.actions}>
            <Button appearance="secondary" disabled={busy} onClick={close}>
              关闭
            </Button>
            {step === 'pick' && (
              <Button disabled={busy} onClick={() => setStep('paste')}>
                上一步
              </Button>
            )}
            {step === 'review' && (
              <Button disabled={busy} onClick={() => setStep('pick')}>
                重新选择
              </Button>
            )}
            {step === 'paste' ? (
              <Tooltip content="⌘/Ctrl+Enter 下一步" relationship="description">
                <Button type="submit" appearance="primary" disabled={submitDisabled}>
                  下一步 · 选择案件
                </Button>
              </Tooltip>
            ) : (
              <SubmitButton disabled={submitDisabled}>
                {step === 'pick' ? (busy ? '解析中…' : '解析短信') : busy ? '记录中…' : `记录 ${checked} 条事件`}
              </SubmitButton>
            )}
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
