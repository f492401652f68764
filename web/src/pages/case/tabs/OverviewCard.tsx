import { useState } from 'react';
import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Spinner, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { MoreHorizontal, RefreshCw } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import { exportDocument, exportFailed, type ExportKind } from '../../../features/documents/documentExport';
import { OverviewParagraph } from '../../../features/overview/OverviewParagraph';
import type { OverviewStore } from '../../../features/overview/overviewStore';
import { OverviewVersionsDialog } from '../../../features/overview/OverviewVersionsDialog';
import { ScanSteps } from '../../../features/overview/ScanSteps';
import { saveCaseFile } from '../../../platform/caseBridge';
import { copyText } from '../../../shared/copyText';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../../shared/dates';
import { useStore } from '../../../shared/store';
import { toast } from '../../../shared/toast';

const useStyles = makeStyles({
  card: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalM,
    padding: tokens.spacingHorizontalL,
    borderRadius: tokens.borderRadiusLarge,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground1,
    minWidth: 0,
  },
  head: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalS },
  title: { margin: 0, fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  actions: { marginLeft: 'auto', display: 'flex', gap: tokens.spacingHorizontalS },
  error: { color: tokens.colorPaletteRedForeground1 },
  empty: { display: 'flex', flexDirection: 'column', alignItems: 'flex-start', gap: tokens.spacingVerticalS, padding: `${tokens.spacingVerticalM} 0` },
  list: { margin: 0, paddingLeft: tokens.spacingHorizontalXL, display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
});

export interface OverviewCardProps {
  store: OverviewStore;
  main: CloudApi['main'];
  matterId: string;
  caseTitle: string;
  pendingCount: number;
  materialCount: number;
  analysingCount: number;
  materialBusy: boolean;
  onOpenMaterials: () => void;
}

/** 案情概览: the AI overview with its scan, regeneration, paragraphs, issues and versions. */
export function OverviewCard({ store, main, matterId, caseTitle, pendingCount, materialCount, analysingCount, materialBusy, onOpenMaterials }: OverviewCardProps) {
  const styles = useStyles();
  const { view, loading, error, scan, remoteGenerating } = useStore(store.state, (s) => s);
  const [folded, setFolded] = useState(true);
  const [versionsOpen, setVersionsOpen] = useState(false);
  const [exporting, setExporting] = useState<ExportKind | null>(null);
  const overview = view?.overview ?? null;
  const generating = overview?.status === 'generating' || remoteGenerating;
  const scanning = scan.phase !== 'idle';
  const editable = overview !== null && !generating;
  const summary = overview?.paragraphs.find((p) => p.key === 'summary');
  const others = overview?.paragraphs.filter((p) => p.key !== 'summary') ?? [];

  const copyMarkdown = async () => {
    let markdown: string;
    try {
      markdown = (await main.overview.markdown(matterId)).markdown;
    } catch (failure) {
      toast.error(userMessage(failure, '导出失败'));
      return;
    }
    await copyText(markdown, '已复制概览 Markdown');
  };

  const runExport = async (kind: ExportKind) => {
    if (exporting) return;
    setExporting(kind);
    try {
      const saved = await exportDocument(
        {
          markdown: async () => (await main.overview.markdown(matterId)).markdown ?? '',
          build: async (format, markdown, title) => {
            const exporter = await import('@vemo/doc-export');
            return format === 'Word' ? exporter.exportDocx(markdown, title) : exporter.exportPdf(markdown, title);
          },
          save: (fileName, content) => saveCaseFile(null, fileName, content),
        },
        kind,
        `${caseTitle || '案件'} · 案情概览`,
      );
      toast.success(`已保存「${saved.fileName}」`);
    } catch (failure) {
      toast.error(exportFailed(failure, kind));
    } finally {
      setExporting(null);
    }
  };

  let empty = null;
  if (!overview || (generating && overview.paragraphs.length === 0)) {
    if (scanning) {
      empty = (
        <>
          <Text weight="semibold">正在扫描解析</Text>
          <ScanSteps scan={scan} />
        </>
      );
    } else if (generating || loading) {
      empty = <Spinner size="tiny" label={generating ? '正在根据案件材料生成概览…' : '加载中…'} labelPosition="after" />;
    } else if (pendingCount > 0) {
      empty = (
        <>
          <Text weight="semibold">一键扫描解析</Text>
          <Text>{`把案卷文件夹里的 ${pendingCount} 份材料上传识别，自动整理出案情概览、 争议焦点与待补事实。`}</Text>
          <Button appearance="primary" disabled={materialBusy} onClick={() => void store.runScan()}>
            {`扫描解析 ${pendingCount} 份材料`}
          </Button>
        </>
      );
    } else if (analysingCount > 0) {
      empty = (
        <>
          <Text>{`${analysingCount} 份材料识别中，识别完成后自动生成概览。`}</Text>
          <Button onClick={() => void store.runScan()}>识别完成后生成</Button>
        </>
      );
    } else if (materialCount > 0) {
      empty = (
        <>
          <Text>材料已识别，正在生成概览…</Text>
          <Button onClick={() => void store.regenerate()}>没等到？手动生成</Button>
        </>
      );
    } else {
      empty = (
        <>
          <Text>还没有材料。归入材料并完成识别后自动生成。</Text>
          <Button onClick={onOpenMaterials}>去材料页</Button>
        </>
      );
    }
  }

  return (
    <section className={styles.card} aria-label="案情概览">
      <div className={styles.head}>
        <h3 className={styles.title}>案情概览</h3>
        {view?.stale && <StatusBadge variant="warn">材料已更新</StatusBadge>}
        {overview?.status === 'failed' && <StatusBadge variant="bad">生成失败</StatusBadge>}
        {overview?.generatedAt && <Text className={styles.muted}>{`${dateTimeLabel(overview.generatedAt)} 生成`}</Text>}
        <div className={styles.actions}>
          {overview && (pendingCount > 0 || scanning) && (
            <Button size="small" disabled={scanning || generating || loading} onClick={() => void store.runScan()}>
              {scanning ? '扫描解析中' : `扫描 ${pendingCount} 份新材料`}
            </Button>
          )}
          <Button size="small" icon={<RefreshCw size={14} />} disabled={generating || loading} onClick={() => void store.regenerate()}>
            {generating ? '生成中' : '重新生成'}
          </Button>
          <Menu>
            <MenuTrigger disableButtonEnhancement>
              <Button size="small" appearance="subtle" icon={<MoreHorizontal size={16} />} aria-label="概览的更多操作" title="更多操作" />
            </MenuTrigger>
            <MenuPopover>
              <MenuList>
                <MenuItem disabled={!overview} onClick={() => setVersionsOpen(true)}>
                  {`版本历史${overview ? ` · ${overview.currentVersionNo}` : ''}`}
                </MenuItem>
                <MenuItem disabled={!overview} onClick={() => void copyMarkdown()}>
                  复制 Markdown
                </MenuItem>
                {(['Word', 'PDF'] as const).map((kind) => (
                  <MenuItem key={kind} disabled={!overview || exporting !== null} onClick={() => void runExport(kind)}>
                    {exporting === kind ? '导出中…' : `下载 ${kind}`}
                  </MenuItem>
                ))}
              </MenuList>
            </MenuPopover>
          </Menu>
        </div>
      </div>
      {error ? (
        <Text className={styles.error} role="alert">
          {error}
        </Text>
      ) : (
        overview?.status === 'failed' && (
          <Tooltip content={overview.error ?? ''} relationship="description">
            <Text className={styles.error} role="alert">
              生成失败，请重试
            </Text>
          </Tooltip>
        )
      )}
      {scanning && overview && <ScanSteps scan={scan} />}
      {empty ? (
        <div className={styles.empty}>{empty}</div>
      ) : (
        overview && (
          <>
            {summary && <OverviewParagraph paragraph={summary} editable={editable} store={store} lead />}
            {overview.issues.length > 0 && (
              <section aria-label="争议焦点">
                <Text weight="semibold">{`争议焦点 ${overview.issues.length}`}</Text>
                <ol className={styles.list}>
                  {overview.issues.map((issue) => (
                    <li key={issue.id}>
                      <Text weight="semibold">{issue.title}</Text>
                      <div>{issue.text}</div>
                      {issue.evidence.map((line) => (
                        <div key={line} className={styles.muted}>
                          {line}
                        </div>
                      ))}
                    </li>
                  ))}
                </ol>
              </section>
            )}
            {overview.missingFacts.length > 0 && (
              <section aria-label="待补事实">
                <Text weight="semibold">{`待补事实 ${overview.missingFacts.length}`}</Text>
                <ul className={styles.list}>
                  {overview.missingFacts.map((fact) => (
                    <li key={fact}>{fact}</li>
                  ))}
                </ul>
              </section>
            )}
            {others.length > 0 && (
              <>
                <Button appearance="subtle" size="small" onClick={() => setFolded(!folded)}>
                  {folded ? `展开 ${others.map((p) => p.title).join(' / ')}` : '收起'}
                </Button>
                {!folded && others.map((paragraph) => <OverviewParagraph key={paragraph.sourceId || paragraph.key} paragraph={paragraph} editable={editable} store={store} />)}
              </>
            )}
          </>
        )
      )}
      <OverviewVersionsDialog open={versionsOpen} calls={main.overview} matterId={matterId} current={overview?.currentVersionNo ?? 0} store={store} onClose={() => setVersionsOpen(false)} />
    </section>
  );
}
