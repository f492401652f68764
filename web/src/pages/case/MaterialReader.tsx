import { useEffect, useState } from 'react';
import { Button, Spinner, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { failureReason } from '../../features/materials/failureReason';
import { isFinalAnalysis } from '../../features/materials/materialRows';
import { PLACES, type MergedRow } from '../../features/materials/mergeRows';
import { clauseLines, keyElementLines, timelineLines } from '../../features/overview/overviewModel';
import { copyText } from '../../shared/copyText';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import type { CaseController } from './caseController';

const useStyles = makeStyles({
  reader: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, minWidth: 0 },
  meta: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalS },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  actions: { display: 'flex', gap: tokens.spacingHorizontalS },
  block: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS },
  full: {
    margin: 0,
    whiteSpace: 'pre-wrap',
    fontFamily: tokens.fontFamilyBase,
    padding: tokens.spacingHorizontalM,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
    maxHeight: '50vh',
    overflowY: 'auto',
  },
  error: { color: tokens.colorPaletteRedForeground1 },
});

const CLOUD_STATUS: Record<string, { label: string; tone: 'bad' | 'default' | 'good' }> = {
  awaiting_ocr: { label: '等待识别', tone: 'default' },
  processing: { label: '解析中', tone: 'default' },
  completed: { label: '已解析', tone: 'good' },
  failed: { label: '解析失败', tone: 'bad' },
};

interface Loaded {
  text: string | null;
  error: string | null;
  overview: Record<string, unknown> | null;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

function Lines({ title, lines }: { title: string; lines: string[] }) {
  const styles = useStyles();
  if (lines.length === 0) return null;
  return (
    <section className={styles.block} aria-label={title}>
      <Text weight="semibold">{title}</Text>
      {lines.map((line, index) => (
        <Text key={index}>{line}</Text>
      ))}
    </section>
  );
}

/** One material row in detail: where it is, its analysis, key elements, timeline, notable clauses and full text. */
export function MaterialReader({ row, main, controller }: { row: MergedRow; main: CloudApi['main']; controller: CaseController }) {
  const styles = useStyles();
  const cloud = row.cloud;
  const completed = cloud?.analysisStatus === 'completed';
  const [loaded, setLoaded] = useState<Loaded | null>(null);

  useEffect(() => {
    setLoaded(null);
    if (!cloud || !completed) return;
    let current = true;
    void Promise.allSettled([main.materials.text(cloud.id), main.materials.get(cloud.id)]).then(([text, detail]) => {
      if (!current) return;
      const body = text.status === 'fulfilled' && isRecord(text.value) ? text.value.text : undefined;
      setLoaded({
        text: text.status === 'fulfilled' ? (typeof body === 'string' ? body : '') : null,
        error: text.status === 'rejected' ? userMessage(text.reason, '全文还没准备好') : null,
        overview: detail.status === 'fulfilled' && isRecord(detail.value.overview) ? detail.value.overview : null,
      });
    });
    return () => {
      current = false;
    };
  }, [main, cloud, completed]);

  const status = cloud ? (CLOUD_STATUS[cloud.analysisStatus] ?? { label: cloud.analysisStatus, tone: 'default' as const }) : null;
  const overview = loaded?.overview ?? null;
  const summary = cloud?.summary;

  let full;
  if (!cloud) full = <Text>本机文件还没上传，上传归档后才有解析全文。</Text>;
  else if (cloud.analysisStatus === 'failed')
    full = (
      <Tooltip content={cloud.analysisError ?? ''} relationship="description">
        <Text>{`${failureReason(cloud.analysisError)}，可在材料列表里重新解析`}</Text>
      </Tooltip>
    );
  else if (!isFinalAnalysis(cloud.analysisStatus)) full = <Text>正在识别与解析，完成后这里显示全文。</Text>;
  else if (!loaded) full = <Spinner size="tiny" label="读取全文…" labelPosition="after" />;
  else if (loaded.error) full = <Text className={styles.error}>{loaded.error}</Text>;
  else full = <pre className={styles.full}>{loaded.text || '（服务端没有解析出文字）'}</pre>;

  return (
    <article className={styles.reader} aria-label={row.name}>
      <Text weight="semibold" size={500}>
        {row.name}
      </Text>
      <div className={styles.meta}>
        <StatusBadge variant={PLACES[row.place].tone}>{PLACES[row.place].label}</StatusBadge>
        {row.category && <StatusBadge variant="ghost">{row.category}</StatusBadge>}
        {status && <StatusBadge variant={status.tone}>{status.label}</StatusBadge>}
        <Text className={styles.muted}>{row.size ? `${row.size} · ${row.time}` : row.time}</Text>
      </div>
      <div className={styles.actions}>
        {row.local && (
          <Button size="small" onClick={() => row.local && void controller.openFile(row.local.relativePath)}>
            打开本机文件
          </Button>
        )}
        {cloud && (
          <Button size="small" onClick={() => void controller.downloadMaterial(cloud)}>
            下载
          </Button>
        )}
        {loaded?.text !== null && loaded?.text !== undefined && (
          <Button size="small" onClick={() => void copyText(loaded.text ?? '', '全文已复制')}>
            复制全文
          </Button>
        )}
      </div>
      {summary && <Lines title="摘要" lines={[summary]} />}
      <Lines title="关键要素" lines={keyElementLines(overview?.keyElements)} />
      <Lines title="时间线" lines={timelineLines(overview?.timeline)} />
      <Lines title="值得注意的条款" lines={clauseLines(overview?.notableClauses)} />
      <section className={styles.block} aria-label="全文">
        <Text weight="semibold">全文</Text>
        {full}
      </section>
    </article>
  );
}
