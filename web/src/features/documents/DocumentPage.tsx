import { useEffect, useState } from 'react';
import {
  Button,
  Menu,
  MenuDivider,
  MenuItem,
  MenuList,
  MenuPopover,
  MenuTrigger,
  Spinner,
  Text,
  Tooltip,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { ArrowLeft, MoreHorizontal, Square } from 'lucide-react';
import type { CloudApi, RenderMode, VersionDiff, VersionRecord } from '@vemo/norvane-api';
import { saveCaseFile, openCasePath } from '../../platform/caseBridge';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { formLabel, stanceLabel } from '../../shared/documentKinds';
import { readDraftingRunEvents } from '../../shared/runs/draftingRunStream';
import { useStore } from '../../shared/store';
import { toast } from '../../shared/toast';
import type { DictationHook } from '../../shared/voice/dictation';
import { ConvertLossDialog } from './ConvertLossDialog';
import { createDocumentController, isBusy, isUntouched, type DocumentCalls } from './documentController';
import { copyMarkdown, exportDocument, exportFailed, hasSections, type ExportKind } from './documentExport';
import {
  canRedraft,
  draftingErrorLabel,
  moveLabel,
  otherRenderMode,
  RENDER_MODE_LABELS,
  stageLabel,
  STATUS_BADGES,
  statusLabel,
  statusMoves,
  versionLabel,
} from './documentLabels';
import { InstructionDialog } from './InstructionDialog';
import { RenameDocumentDialog } from './RenameDocumentDialog';
import { ReviewDialog } from './review/ReviewDialog';
import { rewriteReviewer, type ReviewSnapshot, type RewriteReview } from './review/rewriteReview';
import { SectionView } from './sections/SectionView';
import { sectionsText } from './sections/sectionText';
import { templateLabelLoader, useTemplateLabels } from './sections/templateLabelLoader';
import { VersionHistoryDialog } from './VersionHistoryDialog';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, minWidth: 0 },
  header: { display: 'flex', alignItems: 'flex-start', gap: tokens.spacingHorizontalM, flexWrap: 'wrap' },
  heading: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXXS, minWidth: 0, flex: 1 },
  title: { margin: 0, fontSize: tokens.fontSizeBase500, lineHeight: tokens.lineHeightBase500, overflowWrap: 'anywhere' },
  meta: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, color: tokens.colorNeutralForeground3, flexWrap: 'wrap' },
  actions: { display: 'flex', gap: tokens.spacingHorizontalS, alignItems: 'center' },
  run: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, color: tokens.colorNeutralForeground2 },
  runFailed: { color: tokens.colorPaletteRedForeground1 },
  sections: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM },
  muted: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalL} 0` },
  extra: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalXS,
    padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalL}`,
    border: `1px dashed ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusMedium,
  },
  streaming: { margin: 0, whiteSpace: 'pre-wrap' },
});

const REDRAFT_HINT = '整篇按案件材料与法条重写；已锁定的分节保留。可以补一句要求，比如「语气更克制」「诉讼请求分三项」。';
const UNTOUCHED_TEXT = '模板骨架已建好，还没有起草。点「开始起草」由 AI 按案件材料与法条填写各节。';
const FINAL_TITLE = '已定稿的文书不能重新起草，先退回草稿';

const fileNameOf = (path: string) => path.split(/[/\\]/).pop() || path;

export function documentCalls(api: CloudApi): DocumentCalls {
  const { documents } = api.main;
  return {
    get: documents.get,
    patch: documents.patch,
    patchSections: documents.patchSections,
    redraft: documents.redraft,
    revise: documents.revise,
    convert: documents.convert,
    changeStatus: documents.changeStatus,
    restore: documents.restore,
    stopRun: api.ai.documents.stopRun,
    readEvents: (documentId, runId, options) => readDraftingRunEvents(api.ai.documents, documentId, runId, options),
  };
}

async function buildExport(kind: ExportKind, markdown: string, title: string): Promise<Blob> {
  const exporter = await import('@vemo/doc-export');
  return kind === 'Word' ? exporter.exportDocx(markdown, title) : exporter.exportPdf(markdown, title);
}

export interface DocumentPageProps {
  api: CloudApi;
  documentId: string;
  /** Back to the documents list (" 全部文书"). */
  onBack: () => void;
  dictate?: DictationHook;
}

type OpenDialog = null | 'redraft' | 'revise' | 'rename' | 'versions' | 'lossy';

/** One document: header, run status, main action and more menu, its sections, and the dialogs around them. */
export function DocumentPage({ api, documentId, onBack, dictate }: DocumentPageProps) {
  const styles = useStyles();
  const [controller] = useState(() =>
    createDocumentController<ReviewSnapshot, RewriteReview>({ documentId, calls: documentCalls(api), reviewer: rewriteReviewer }),
  );
  const state = useStore(controller.state, (s) => s);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  // Kept after the revise dialog closes, so its title does not change while it fades out.
  const [reviseTarget, setReviseTarget] = useState({ key: '', title: '' });
  const [exporting, setExporting] = useState<ExportKind | null>(null);
  const view = state.view;
  const document = view?.document;
  const labels = useTemplateLabels(templateLabelLoader(api), document?.templateId ?? null, document?.templateVersion ?? null);

  useEffect(() => {
    void controller.open();
    return controller.dispose;
  }, [controller]);

  useEffect(() => {
    if (state.notice) {
      toast.info(state.notice);
      controller.clearNotice();
    }
  }, [controller, state.notice]);

  const busy = isBusy(view);
  const untouched = isUntouched(view);
  const sections = view?.version.sections ?? [];
  const withSections = hasSections(sections);
  const status = document?.status ?? 'draft';
  const editable = !busy && status !== 'issued';
  const title = document?.title || '文书';
  const versionNo = document?.currentVersionNo ?? view?.version.versionNo ?? 0;
  const stageText = stageLabel(state.stream.stage);
  const progress = state.stream.progress;
  const failedCode = view?.drafting?.status === 'failed' ? (view.drafting.error?.code ?? null) : undefined;

  const convert = async (acknowledge: boolean) => {
    if (!document) return;
    const result = await controller.convert(otherRenderMode(document.renderMode) as RenderMode, acknowledge);
    setDialog(result === 'lossy' ? 'lossy' : null);
  };

  const runExport = async (kind: ExportKind) => {
    if (exporting) return;
    setExporting(kind);
    try {
      const result = await exportDocument(
        {
          markdown: async () => (await api.main.documents.markdown(documentId)).markdown ?? '',
          build: buildExport,
          save: (fileName, content) => saveCaseFile(null, fileName, content),
        },
        kind,
        document?.title ?? '',
      );
      toast.success(`已保存「${fileNameOf(result.savedPath)}」`, {
        action: { label: '在文件夹中显示', onClick: () => void openCasePath(result.savedPath, { reveal: true }).catch(() => undefined) },
      });
    } catch (error) {
      toast.error(exportFailed(error, kind));
    } finally {
      setExporting(null);
    }
  };

  const copy = async () => {
    const outcome = await copyMarkdown({
      markdown: async () => (await api.main.documents.markdown(documentId)).markdown ?? '',
      plainText: () => sectionsText(sections),
      write: (text) => navigator.clipboard.writeText(text),
    });
    if (outcome.tone === 'success') toast.success(outcome.text);
    else if (outcome.tone === 'warn') toast.warn(outcome.text);
    else toast.error(outcome.text);
  };

  const mainAction = () => {
    if (busy)
      return (
        <Button icon={<Square size={14} />} onClick={() => void controller.stop()}>
          停止
        </Button>
      );
    const refused = !canRedraft(status);
    const button = untouched ? (
      <Button appearance="primary" disabled={state.loading || refused} onClick={() => void controller.start()}>
        开始起草
      </Button>
    ) : (
      <Button disabled={state.loading || refused} onClick={() => setDialog('redraft')}>
        重新起草
      </Button>
    );
    return refused ? (
      <Tooltip content={FINAL_TITLE} relationship="description">
        <span title={FINAL_TITLE}>{button}</span>
      </Tooltip>
    ) : (
      button
    );
  };

  const runStatus = () => {
    if (busy)
      return (
        <div className={styles.run} role="status">
          <Spinner size="tiny" />
          <Text>{progress ? `正在起草 ${progress.index + 1} / ${progress.total}` : `起草中${stageText ? ` · ${stageText}` : ''}`}</Text>
        </div>
      );
    if (failedCode !== undefined)
      return (
        <div className={`${styles.run} ${styles.runFailed}`} role="status" title={failedCode ?? undefined}>
          <Text>{draftingErrorLabel(failedCode)}</Text>
        </div>
      );
    return null;
  };

  const sectionArea = () => {
    if (state.loading && !view) return <Text className={styles.muted}>加载文书…</Text>;
    if (!view) return null;
    if (untouched && !busy) return <Text className={styles.muted}>{UNTOUCHED_TEXT}</Text>;
    const known = new Set(sections.map((section) => section.key));
    const extra = Object.entries(state.stream.streaming).filter(([key]) => !known.has(key));
    return (
      <div className={styles.sections}>
        {sections.map((section) => (
          <SectionView
            key={section.key}
            section={section}
            labels={labels}
            liveText={state.stream.streaming[section.key] ?? null}
            editable={editable}
            onRevise={(target) => {
              setReviseTarget({ key: target.key, title: target.title });
              setDialog('revise');
            }}
            onSave={controller.saveSections}
          />
        ))}
        {extra.map(([key, text]) => (
          <section key={key} className={styles.extra} aria-label={key}>
            <Text weight="semibold">{key}</Text>
            <p className={styles.streaming}>{text || '…'}</p>
          </section>
        ))}
      </div>
    );
  };

  return (
    <section className={styles.page} aria-label={title}>
      <div className={styles.header}>
        <Button appearance="subtle" icon={<ArrowLeft size={14} />} onClick={onBack}>
          {' 全部文书'}
        </Button>
        <div className={styles.heading}>
          <h2 className={styles.title}>{title}</h2>
          {document && (
            <div className={styles.meta}>
              <Text>
                {`${stanceLabel(document.stance)} · ${view?.template?.formLabel || formLabel(document.form)} · ${RENDER_MODE_LABELS[document.renderMode] ?? document.renderMode} · ${versionLabel(versionNo)}`}
              </Text>
              <StatusBadge variant={STATUS_BADGES[status] ?? 'default'}>{statusLabel(status)}</StatusBadge>
            </div>
          )}
          {runStatus()}
        </div>
        <div className={styles.actions}>
          {mainAction()}
          <Menu>
            <MenuTrigger disableButtonEnhancement>
              <Button appearance="subtle" icon={<MoreHorizontal size={16} />} aria-label="更多操作" disabled={!document} />
            </MenuTrigger>
            <MenuPopover>
              <MenuList>
                {statusMoves(status).map((target) => (
                  <MenuItem key={target} disabled={busy} onClick={() => void controller.setStatus(target)}>
                    {moveLabel(target)}
                  </MenuItem>
                ))}
                <MenuDivider />
                <MenuItem disabled={busy} onClick={() => void convert(false)}>
                  {`转为${RENDER_MODE_LABELS[otherRenderMode(document?.renderMode ?? '')]}`}
                </MenuItem>
                <MenuItem onClick={() => setDialog('versions')}>{`版本历史 · ${versionNo}`}</MenuItem>
                <MenuItem disabled={!withSections} onClick={() => void copy()}>
                  复制 Markdown
                </MenuItem>
                <MenuItem disabled={!withSections || exporting !== null} onClick={() => void runExport('Word')}>
                  {exporting === 'Word' ? '导出中…' : '下载 Word'}
                </MenuItem>
                <MenuItem disabled={!withSections || exporting !== null} onClick={() => void runExport('PDF')}>
                  {exporting === 'PDF' ? '导出中…' : '下载 PDF'}
                </MenuItem>
                <MenuItem onClick={() => setDialog('rename')}>重命名</MenuItem>
              </MenuList>
            </MenuPopover>
          </Menu>
        </div>
      </div>
      <ErrorBar message={state.error} onDismiss={controller.clearError} />
      {sectionArea()}
      <InstructionDialog
        open={dialog === 'redraft'}
        title="重新起草"
        hint={REDRAFT_HINT}
        placeholder="补充要求（可留空）"
        confirmLabel="开始起草"
        required={false}
        dictate={dictate}
        onSubmit={(text) => controller.start(text || undefined)}
        onClose={() => setDialog(null)}
      />
      <InstructionDialog
        open={dialog === 'revise'}
        title={`改写「${reviseTarget.title}」`}
        hint="只重写这一节，其余分节不动。"
        placeholder="例如：把事实与理由改为按时间顺序陈述，补充合同约定的付款期限"
        confirmLabel="改写"
        required
        dictate={dictate}
        onSubmit={(text) => controller.revise(reviseTarget.key, text)}
        onClose={() => setDialog(null)}
      />
      <RenameDocumentDialog open={dialog === 'rename'} title={document?.title ?? ''} onRename={controller.rename} onClose={() => setDialog(null)} />
      <ConvertLossDialog open={dialog === 'lossy'} onConfirm={() => convert(true)} onClose={() => setDialog(null)} />
      <VersionHistoryDialog
        open={dialog === 'versions'}
        currentVersionNo={versionNo}
        calls={{
          versions: async () => (await api.main.documents.versions(documentId)).records as unknown as VersionRecord[],
          diff: async (from, to) => (await api.main.documents.diff(documentId, from, to)) as unknown as VersionDiff,
        }}
        onRestore={controller.restore}
        onClose={() => setDialog(null)}
      />
      <ReviewDialog review={state.review} onApply={controller.applyReview} onDismiss={controller.dismissReview} />
    </section>
  );
}
