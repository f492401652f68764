import { useEffect, useRef, useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FileUp, Mic, RefreshCw } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { previewLines, SOURCE_LABELS, STATUS_LABELS, type IntakeDraft } from '../../../features/intake/intakeModel';
import { createIntakeStore, type IntakeStore } from '../../../features/intake/intakeStore';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { FilePicker } from '../../../shared/controls/FilePicker';
import { RetryBar } from '../../../shared/controls/RetryBar';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { countDeadlineChanges } from '../../../shared/deadlineChanges';
import { dateTimeLabel, dayLabel } from '../../../shared/dates';
import { CandidateCard } from '../../../shared/events/CandidateCard';
import { toCandidateCard } from '../../../shared/events/candidates';
import { useStore } from '../../../shared/store';
import { toast } from '../../../shared/toast';
import type { ProcedureTrack } from '../../../shared/tracks';
import { noDictation, type DictationHook } from '../../../shared/voice/dictation';
import { SpeechBar } from '../../../shared/voice/SpeechBar';
import { createUploader } from '../../../shared/upload/uploads';
import type { CaseController } from '../caseController';
import { TabSection } from '../../../shared/controls/TabSection';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, minWidth: 0 },
  entry: {
    display: 'flex',
    alignItems: 'center',
    flexWrap: 'wrap',
    gap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalM} 0`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
  },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  list: { listStyle: 'none', margin: 0, padding: 0 },
  draftRow: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalM,
    width: '100%',
    justifyContent: 'flex-start',
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalS}`,
  },
  body: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, paddingTop: tokens.spacingVerticalM },
  narrative: {
    margin: 0,
    whiteSpace: 'pre-wrap',
    padding: tokens.spacingHorizontalM,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
    maxHeight: '220px',
    overflowY: 'auto',
  },
  cards: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  preview: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalXS,
    padding: tokens.spacingHorizontalM,
    borderRadius: tokens.borderRadiusMedium,
    border: `1px solid ${tokens.colorBrandStroke2}`,
    backgroundColor: tokens.colorBrandBackground2,
  },
  footer: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, paddingTop: tokens.spacingVerticalS },
  spacer: { flex: 1 },
  muted: { color: tokens.colorNeutralForeground3 },
});

const PICKER_ACCEPT = '.pdf,.jpg,.jpeg,.png,application/pdf,image/jpeg,image/png';

export interface IntakeTabProps {
  controller: CaseController;
  track: ProcedureTrack | null | undefined;
  main: CloudApi['main'];
  draftId: string | null;
  /** Offers "口述案情建档"; fixed for the tab's life. */
  dictate?: DictationHook;
}

/** 案情建档: turn a narrative into recorded events through a draft — extract, trim, preview, confirm. */
export function IntakeTab({ controller, track, main, draftId, dictate }: IntakeTabProps) {
  const styles = useStyles();
  const [store] = useState(() =>
    createIntakeStore(
      {
        matterId: controller.matterId,
        calls: main.intakeDrafts,
        uploadAndRecognize: createUploader(main.files).uploadAndRecognize,
        toast,
        changed: () => {
          void controller.reload();
          controller.notifySnapshotChanged();
        },
      },
      draftId,
    ),
  );
  const openId = useStore(store.state, (s) => s.openId);

  useEffect(() => {
    void store.loadList();
    if (draftId) void store.open(draftId);
  }, [store, draftId]);

  return (
    <div className={styles.tab}>
      {openId ? <DraftView store={store} track={track} /> : <DraftList store={store} dictate={dictate} />}
    </div>
  );
}

function DraftList({ store, dictate }: { store: IntakeStore; dictate?: DictationHook }) {
  const styles = useStyles();
  const { list, entry, entryError } = useStore(store.state, (s) => s);
  const picker = useRef<HTMLInputElement>(null);
  const dictation = (dictate ?? noDictation)((text) => void store.dictated(text));
  const fileLabel = entry === 'upload' ? '上传中…' : entry === 'ocr' ? '识别文字中…' : '上传材料建档';

  return (
    <TabSection title="案情草稿">
      <ErrorBar message={entryError} />
      <div className={styles.entry}>
        <Button icon={<FileUp size={16} />} disabled={entry !== null} onClick={() => picker.current?.click()}>
          {fileLabel}
        </Button>
        <Text className={styles.hint}>支持 PDF、图片、Word 等，单个不超过 20MB</Text>
        <FilePicker pickerRef={picker} accept={PICKER_ACCEPT} label="选择建档材料" onPick={(file) => void store.attachFile(file)} />
      </div>
      {dictate && (
        <div className={styles.entry}>
          {dictation.phase !== 'idle' ? (
            <SpeechBar dictation={dictation} />
          ) : (
            <>
              <Button icon={<Mic size={16} />} disabled={entry !== null} onClick={dictation.start}>
                {entry === 'voice' ? '正在建档…' : '口述案情建档'}
              </Button>
              <Text className={styles.hint}>说一段案情，说完点结束，自动生成草稿并抽取事件与期限</Text>
            </>
          )}
        </div>
      )}
      {list.error ? (
        <RetryBar message={list.error} onRetry={() => void store.loadList()} />
      ) : list.loading && list.drafts.length === 0 ? (
        <Spinner size="tiny" label="正在加载草稿…" labelPosition="after" />
      ) : list.drafts.length === 0 ? (
        <Text className={styles.muted}>还没有案情草稿。新建案件时填入案情原文，或在 AI 问答里「升级为案件」，会在这里生成草稿并抽取事件。</Text>
      ) : (
        <ul className={styles.list} aria-label="草稿列表">
          {list.drafts.map((draft) => (
            <li key={draft.id}>
              <Button appearance="subtle" className={styles.draftRow} onClick={() => void store.open(draft.id)}>
                <Text weight="bold">{SOURCE_LABELS[draft.sourceType] ?? draft.sourceType}</Text>
                <Text className={styles.muted}>{dateTimeLabel(draft.createdAt)}</Text>
                <StatusBadge variant={draft.status === 'draft' ? 'accent' : 'ghost'}>{STATUS_LABELS[draft.status] ?? draft.status}</StatusBadge>
              </Button>
            </li>
          ))}
        </ul>
      )}
    </TabSection>
  );
}

function ExtractionState({ store }: { store: IntakeStore }) {
  const styles = useStyles();
  const { operation, extractFailure } = useStore(store.state, (s) => s);
  if (operation === 'extract') return <Spinner size="small" label="AI 正在从案情原文抽取事件…" labelPosition="after" />;
  if (extractFailure?.unsupported) {
    return (
      <div className={styles.body} role="status">
        <Text weight="semibold">这条程序线服务端还没建模</Text>
        <Text>案件已创建，案情原文也已保存；等程序线上线后再回来抽取事件和期限。</Text>
      </div>
    );
  }
  return (
    <div className={styles.footer}>
      <Text>{extractFailure?.message ?? '还没有抽取结果'}</Text>
      <Button icon={<RefreshCw size={14} />} disabled={operation !== null} onClick={() => void store.extract()}>
        重新抽取
      </Button>
    </div>
  );
}

function PreviewCard({ summary }: { summary: unknown }) {
  const styles = useStyles();
  const lines = previewLines(summary);
  return (
    <section className={styles.preview} aria-label="期限预览">
      <Text weight="semibold">{`确认后将产生的变化 · ${countDeadlineChanges(summary, 'create')} 项新增期限`}</Text>
      {lines.length === 0 ? (
        <Text className={styles.muted}>没有会变化的期限任务</Text>
      ) : (
        lines.map((line, index) => (
          <div key={index}>
            <Text weight="bold">{line.action}</Text> <Text>{line.title}</Text>{' '}
            <Text size={200} className={styles.muted}>
              {line.detail}
            </Text>
          </div>
        ))
      )}
    </section>
  );
}

function ExtractedDraft({ store, draft, track }: { store: IntakeStore; draft: IntakeDraft; track: ProcedureTrack | null | undefined }) {
  const styles = useStyles();
  const { operation, preview, invalidIndex } = useStore(store.state, (s) => s);
  const canDelete = operation === null && preview === null;
  return (
    <>
      <Text weight="semibold">案情原文</Text>
      <p className={styles.narrative}>{draft.sourceText}</p>
      <Text weight="semibold">{`抽取到 ${draft.candidates.length} 条候选事件`}</Text>
      {draft.candidates.length === 0 ? (
        <Text className={styles.muted}>没有识别出可记录的事件，可放弃后重新说案情。</Text>
      ) : (
        <div className={styles.cards}>
          {draft.candidates.map((candidate, index) => {
            const key = candidate.itemKey ?? String(index);
            return (
              <CandidateCard
                key={key}
                card={toCandidateCard(candidate, key, track)}
                dateLabel={candidate.occurredAt ? dayLabel(candidate.occurredAt) : undefined}
                invalid={invalidIndex === index}
                onDelete={canDelete ? () => void store.removeCandidate(index) : undefined}
              />
            );
          })}
        </div>
      )}
      {preview && <PreviewCard summary={preview.summary} />}
    </>
  );
}

function DraftFooter({ store, draft }: { store: IntakeStore; draft: IntakeDraft }) {
  const styles = useStyles();
  const { operation, preview } = useStore(store.state, (s) => s);
  const ready = draft.extracted && operation === null;
  return (
    <div className={styles.footer}>
      <Button appearance="subtle" disabled={operation !== null} onClick={() => void store.discard()}>
        {operation === 'discard' ? '放弃中…' : '放弃本次草稿'}
      </Button>
      <span className={styles.spacer} />
      {preview ? (
        <>
          <Button disabled={operation !== null} onClick={store.dropPreview}>
            返回修改
          </Button>
          <Button appearance="primary" disabled={!ready} onClick={() => void store.confirm()}>
            {operation === 'confirm' ? '确认中…' : '确认建档'}
          </Button>
        </>
      ) : (
        <>
          <Button disabled={!ready} onClick={() => void store.extract()}>
            {operation === 'extract' ? '抽取中…' : '重新抽取'}
          </Button>
          <Button appearance="primary" disabled={!ready || draft.candidates.length === 0} onClick={() => void store.preview()}>
            {operation === 'preview' ? '预览中…' : '预览期限'}
          </Button>
        </>
      )}
    </div>
  );
}

function DraftView({ store, track }: { store: IntakeStore; track: ProcedureTrack | null | undefined }) {
  const styles = useStyles();
  const { draft, operation, openId } = useStore(store.state, (s) => s);
  const value = draft.value;
  let body;
  if (draft.loading) body = <Spinner size="tiny" label="正在加载草稿…" labelPosition="after" />;
  else if (draft.error || !value) body = <RetryBar message={draft.error ?? '草稿不存在'} onRetry={() => openId && void store.open(openId)} />;
  else if (value.status === 'confirmed') body = <Text>该草稿已确认</Text>;
  else if (value.status === 'discarded') body = <Text>该草稿已放弃</Text>;
  else if (!value.extracted) body = <ExtractionState store={store} />;
  else body = <ExtractedDraft store={store} draft={value} track={track} />;

  return (
    <TabSection
      title="案情建档"
      actions={
        <Button size="small" disabled={operation !== null} onClick={store.backToList}>
          全部草稿
        </Button>
      }
    >
      <div className={styles.body}>
        {body}
        {value?.status === 'draft' && !draft.loading && <DraftFooter store={store} draft={value} />}
      </div>
    </TabSection>
  );
}
