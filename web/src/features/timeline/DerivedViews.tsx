import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Button, MessageBar, MessageBarBody, Spinner, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { RefreshCw } from 'lucide-react';
import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel } from '../../shared/dates';
import { payloadRows } from '../../shared/events/trackEvents';
import { TASK_STATUS_LABELS } from '../../shared/tasks';
import { eventName, type ProcedureTrack } from '../../shared/tracks';
import { evidenceMatrix, graphLegend, layoutGraph, NODE_HEIGHT, NODE_WIDTH, panoramaRows, snapshotLine } from './derivedViews';

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, minWidth: 0 },
  head: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  title: { margin: 0, fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold, marginRight: 'auto' },
  muted: { color: tokens.colorNeutralForeground3 },
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column' },
  row: {
    display: 'grid',
    gridTemplateColumns: '88px max-content minmax(0, 1fr)',
    alignItems: 'baseline',
    columnGap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalS} 0`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
  },
  rowText: { gridColumn: '3', color: tokens.colorNeutralForeground2, fontSize: tokens.fontSizeBase200 },
  graph: { overflowX: 'auto' },
  node: { fill: tokens.colorNeutralBackground1, stroke: tokens.colorNeutralStroke1 },
  ours: { fill: tokens.colorBrandBackground2, stroke: tokens.colorBrandStroke1 },
  opposing: { fill: tokens.colorPaletteRedBackground1, stroke: tokens.colorPaletteRedBorder2 },
  agent: { strokeDasharray: '4 3' },
  nodeText: { fontSize: '12px', fill: tokens.colorNeutralForeground1 },
  edge: { stroke: tokens.colorNeutralStroke1 },
  halo: { fill: tokens.colorNeutralBackground3 },
  edgeText: { fontSize: '10px', fill: tokens.colorNeutralForeground2 },
  legend: { display: 'flex', flexWrap: 'wrap', gap: tokens.spacingHorizontalL },
  legendItem: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS },
  table: { borderCollapse: 'collapse', width: '100%', '& th, & td': { padding: '6px 8px', borderBottom: `1px solid ${tokens.colorNeutralStroke3}`, textAlign: 'left' } },
  cell: { textAlign: 'center' },
});

/** One view's data: loads when shown and on 刷新; an error keeps the last data. Every answer lands (the newest wins by arriving last). */
function useViewLoad<T>(load: () => Promise<T>, fallback: string) {
  const [data, setData] = useState<T | null>(null);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  const reload = useCallback(() => {
    load().then(
      (answer) => {
        if (!mounted.current) return;
        setData(answer);
        setError(null);
      },
      (failure: unknown) => {
        if (mounted.current) setError(userMessage(failure, fallback));
      },
    );
  }, [load, fallback]);
  useEffect(() => {
    mounted.current = true;
    reload();
    return () => {
      mounted.current = false;
    };
  }, [reload]);
  return { data, error, reload };
}

function ViewFrame({ title, count, error, loading, onRefresh, children }: { title: string; count?: number; error: string | null; loading: boolean; onRefresh: () => void; children?: ReactNode }) {
  const styles = useStyles();
  return (
    <section className={styles.section} aria-label={title}>
      <div className={styles.head}>
        <h3 className={styles.title}>{count === undefined ? title : `${title} · ${count}`}</h3>
        <Button size="small" icon={<RefreshCw size={14} />} onClick={onRefresh}>
          刷新
        </Button>
      </div>
      {error && (
        <MessageBar intent="error">
          <MessageBarBody>{error}</MessageBarBody>
        </MessageBar>
      )}
      {/* A first load that failed shows only its error: no endless spinner, no empty-state text. */}
      {loading ? !error && <Spinner size="tiny" label="加载中…" labelPosition="after" /> : children}
    </section>
  );
}

type MainCalls = CloudApi['main'];

export function PanoramaView({ main, matterId }: { main: MainCalls; matterId: string }) {
  const styles = useStyles();
  const load = useCallback(async () => panoramaRows((await main.insights.timeline(matterId)).entries), [main, matterId]);
  const { data, error, reload } = useViewLoad(load, '全景时间线加载失败');
  return (
    <ViewFrame title="全景时间线" count={data?.length} error={error} loading={data === null} onRefresh={reload}>
      {data?.length === 0 ? (
        <Text className={styles.muted}>事件、任务、材料、工作记录与便签都会汇到这里，目前还没有内容。</Text>
      ) : (
        <ul className={styles.list}>
          {data?.map((row) => (
            <li key={row.key} className={styles.row}>
              <Text className={styles.muted}>{row.when}</Text>
              <StatusBadge variant={row.tone}>{row.kind}</StatusBadge>
              <Text>{row.title}</Text>
              {row.text && <Text className={styles.rowText}>{row.text}</Text>}
            </li>
          ))}
        </ul>
      )}
    </ViewFrame>
  );
}

export function RelationGraphView({ main, matterId }: { main: MainCalls; matterId: string }) {
  const styles = useStyles();
  const load = useCallback(() => main.insights.relations(matterId), [main, matterId]);
  const { data, error, reload } = useViewLoad<ApiRecord>(load, '关系图加载失败');
  const layout = data ? layoutGraph(data) : null;
  const legend = data ? graphLegend(data) : [];
  return (
    <ViewFrame title="当事人关系" count={layout?.nodes.length} error={error} loading={data === null} onRefresh={reload}>
      {layout && layout.nodes.length === 0 ? (
        <Text className={styles.muted}>登记当事人（含代理人）后，这里按我方 / 对方画出关系。</Text>
      ) : (
        layout && (
          <>
            <div className={styles.graph}>
              <svg role="img" aria-label="当事人关系图" width={layout.width} height={layout.height} viewBox={`0 0 ${layout.width} ${layout.height}`}>
                <title>当事人关系图</title>
                {layout.edges.map((edge) => (
                  <g key={edge.key} data-edge={edge.label}>
                    <line className={styles.edge} x1={edge.x1} y1={edge.y1} x2={edge.x2} y2={edge.y2} />
                    <rect className={styles.halo} x={edge.halo.x} y={edge.halo.y} width={edge.halo.width} height={edge.halo.height} rx={8} />
                    <text className={styles.edgeText} x={edge.labelX} y={edge.labelY} textAnchor="middle">
                      {edge.label}
                    </text>
                  </g>
                ))}
                {layout.nodes.map((node) => (
                  <g key={node.id} data-kind={node.kind} data-side={node.side} transform={`translate(${node.x} ${node.y})`}>
                    <rect
                      className={mergeClasses(styles.node, node.side === 'ours' && styles.ours, node.side === 'opposing' && styles.opposing, node.kind === 'agent' && styles.agent)}
                      width={NODE_WIDTH}
                      height={NODE_HEIGHT}
                      rx={8}
                    />
                    <text className={styles.nodeText} x={NODE_WIDTH / 2} y={21} textAnchor="middle">
                      <title>{node.fullLabel}</title>
                      {node.label}
                    </text>
                  </g>
                ))}
              </svg>
            </div>
            <div className={styles.legend}>
              {legend.map((entry) => (
                <span key={entry.id} className={styles.legendItem}>
                  <StatusBadge variant={entry.tone}>{entry.side}</StatusBadge>
                  <Text>{entry.text}</Text>
                </span>
              ))}
            </div>
          </>
        )
      )}
    </ViewFrame>
  );
}

export function EvidenceMatrixView({ main, matterId }: { main: MainCalls; matterId: string }) {
  const styles = useStyles();
  const load = useCallback(async () => ({ matrix: evidenceMatrix((await main.matterOverview(matterId)).overview) }), [main, matterId]);
  const { data, error, reload } = useViewLoad(load, '证据矩阵加载失败');
  const matrix = data?.matrix ?? null;
  return (
    <ViewFrame title="证据矩阵" count={data ? (matrix?.rows.length ?? 0) : undefined} error={error} loading={data === null} onRefresh={reload}>
      {!matrix ? (
        <Text className={styles.muted}>还没有争点。归入材料并生成案情概览后，这里按「争点 × 材料」列出证据对应关系。</Text>
      ) : (
        <>
          <table className={styles.table}>
            <thead>
              <tr>
                <th scope="col">争点</th>
                {matrix.columns.map((column) => (
                  <th key={column.id} scope="col" className={styles.cell}>
                    {column.label}
                  </th>
                ))}
                <th scope="col">证据说明</th>
              </tr>
            </thead>
            <tbody>
              {matrix.rows.map((row, index) => (
                <tr key={row.issueId || index}>
                  <th scope="row">{`${index + 1}. ${row.title}`}</th>
                  {matrix.columns.map((column) => {
                    const n = column.id.slice(1);
                    const cited = row.cited.has(column.id);
                    return (
                      <td key={column.id} className={styles.cell} aria-label={cited ? `引用了材料 ${n}` : `未引用材料 ${n}`}>
                        {cited ? '✓' : '·'}
                      </td>
                    );
                  })}
                  <td>{row.notes.join('；')}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <Text className={styles.muted}>材料编号对应案情概览里的引用序号；✓ 表示该争点引用了这份材料。</Text>
          {matrix.missingFacts.length > 0 && (
            <>
              <Text weight="semibold">{`待补证据 / 事实 · ${matrix.missingFacts.length}`}</Text>
              <ul>
                {matrix.missingFacts.map((fact) => (
                  <li key={fact}>{fact}</li>
                ))}
              </ul>
            </>
          )}
        </>
      )}
    </ViewFrame>
  );
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const list = (value: unknown): ApiRecord[] => (Array.isArray(value) ? (value as ApiRecord[]) : []);

export function AiSnapshotView({ main, matterId, track }: { main: MainCalls; matterId: string; track: ProcedureTrack | null | undefined }) {
  const styles = useStyles();
  const load = useCallback(() => main.insights.aiSnapshot(matterId), [main, matterId]);
  const { data, error, reload } = useViewLoad<ApiRecord>(load, '画像加载失败');
  const facts = list(data?.facts);
  const tasks = list(data?.tasks);
  return (
    <ViewFrame title="AI 画像" error={error} loading={data === null} onRefresh={reload}>
      <Text className={styles.muted}>{snapshotLine(facts.length, tasks.length, text(data?.versionHash))}</Text>
      <Text weight="semibold">{`事实 · ${facts.length}`}</Text>
      {facts.length === 0 ? (
        <Text className={styles.muted}>还没有记录事件</Text>
      ) : (
        <ul className={styles.list}>
          {facts.map((fact, index) => {
            const code = text(fact.type);
            const rows = payloadRows(fact.payload, track?.events.find((event) => event.code === code));
            return (
              <li key={text(fact.id) || index}>
                {[`${dayLabel(text(fact.occurredAt).slice(0, 10))} · ${eventName(track, code)}`, ...rows.map((row) => `${row.label} ${row.value}`)].join(' · ')}
              </li>
            );
          })}
        </ul>
      )}
      <Text weight="semibold">{`任务 · ${tasks.length}`}</Text>
      {tasks.length === 0 ? (
        <Text className={styles.muted}>没有任务</Text>
      ) : (
        <ul className={styles.list}>
          {tasks.map((task, index) => (
            <li key={text(task.id) || index}>
              {text(task.title) + (text(task.dueDate) ? ` · 截止 ${dayLabel(text(task.dueDate))}` : '') + ` · ${TASK_STATUS_LABELS[text(task.status)] ?? '其他'}`}
            </li>
          ))}
        </ul>
      )}
    </ViewFrame>
  );
}
