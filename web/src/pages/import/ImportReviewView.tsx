import { Fragment, useMemo, useRef } from 'react';
import {
  Button,
  Checkbox,
  Table,
  TableBody,
  TableCell,
  TableHeader,
  TableHeaderCell,
  TableRow,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { FolderSearch } from 'lucide-react';
import type { CaseSnapshotStore } from '../../features/cases/caseListSnapshot';
import type { ImportStore } from '../../features/import/importStore';
import { elapsedSeconds, isLinked, linkOffers, offerFor, reviewCounts, scanFigures, selectAllState } from '../../features/import/reviewModel';
import { RowGap } from '../../shared/controls/RowGap';
import { useVirtualRows } from '../../shared/hooks/useVirtualRows';
import { useStore } from '../../shared/store';
import { CandidateRow } from './CandidateRow';
import { EvidencePanel } from './EvidencePanel';
import { ReviewActionBar } from './ReviewActionBar';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, padding: '24px 28px 20px' },
  header: { display: 'flex', alignItems: 'flex-start', justifyContent: 'space-between', gap: tokens.spacingHorizontalL },
  heading: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  kicker: { color: tokens.colorBrandForeground1 },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
  root: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', color: tokens.colorNeutralForeground3 },
  figures: { display: 'flex', flexWrap: 'wrap', alignItems: 'flex-end', gap: tokens.spacingHorizontalM },
  figure: {
    display: 'flex',
    flexDirection: 'column',
    minWidth: '120px',
    padding: '12px 16px',
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow2,
  },
  figureValue: { fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700, fontWeight: tokens.fontWeightSemibold },
  scanLine: { color: tokens.colorNeutralForeground3, paddingBottom: '8px' },
  body: {
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 1fr) 300px',
    gap: tokens.spacingHorizontalL,
    alignItems: 'start',
    '@media (max-width: 1180px)': { gridTemplateColumns: 'minmax(0, 1fr)' },
  },
  panel: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: '16px 20px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow4,
    minWidth: 0,
  },
  panelHead: { display: 'flex', alignItems: 'baseline', gap: tokens.spacingHorizontalM, flexWrap: 'wrap' },
  panelTitle: { margin: 0, fontSize: tokens.fontSizeBase400 },
  hint: { color: tokens.colorNeutralForeground3 },
  table: { tableLayout: 'fixed', width: '100%' },
  checkColumn: { width: '44px' },
  roleColumn: { width: '150px' },
  filesColumn: { width: '88px' },
  resultColumn: { width: '136px' },
});

const COLUMNS = 5;
// A row with its name field and folder name; rows with a link offer are measured as they render.
const ROW_HEIGHT = 71;

const FIGURES = [
  { key: 'total', label: '识别案件' },
  { key: 'ready', label: '可直接创建' },
  { key: 'review', label: '需要确认' },
  { key: 'excluded', label: '建议排除' },
] as const;

/** The candidates of a scan, to check and correct before anything is registered or created. */
export function ImportReviewView({ store, snapshot }: { store: ImportStore; snapshot: CaseSnapshotStore }) {
  const styles = useStyles();
  const state = useStore(store.state, (s) => s);
  const cases = useStore(snapshot.state, (s) => s.snapshot.cases);
  const loading = useStore(snapshot.state, (s) => s.loading);
  const listError = useStore(snapshot.state, (s) => s.error);
  const offers = useMemo(() => linkOffers(cases), [cases]);
  const body = useRef<HTMLTableSectionElement>(null);
  const scan = state.scan;
  const shown = useVirtualRows(body, scan?.candidates.length ?? 0, ROW_HEIGHT);
  if (!scan) return null;

  const creating = state.phase === 'creating';
  const candidates = scan.candidates;
  const figures = scanFigures(scan);
  const counts = reviewCounts(candidates, offers, state.linkChoices);
  const active = candidates.find((candidate) => candidate.id === state.activeId) ?? candidates[0];
  const selectedAll = selectAllState(candidates);
  const listReady = !loading && listError === null;

  return (
    <section className={styles.page} aria-label="确认要创建的案件">
      <header className={styles.header}>
        <div className={styles.heading}>
          <Text size={200} weight="semibold" className={styles.kicker}>
            导入中心 / 扫描结果
          </Text>
          <h1 className={styles.title}>确认要创建的案件</h1>
          <Text className={styles.root} title={scan.rootPath}>
            {scan.rootPath}
          </Text>
        </div>
        <Button icon={<FolderSearch size={16} />} disabled={creating} onClick={() => void store.scan()}>
          重新选择
        </Button>
      </header>

      <div className={styles.figures}>
        {FIGURES.map(({ key, label }) => (
          <div key={key} className={styles.figure} role="group" aria-label={label}>
            <Text size={200}>{label}</Text>
            <span className={styles.figureValue}>{figures[key]}</span>
          </div>
        ))}
        <Text size={200} className={styles.scanLine}>
          共扫描 {scan.scannedFiles} 份文件 · 耗时 {elapsedSeconds(scan.elapsedMs)} 秒
        </Text>
      </div>

      <div className={styles.body}>
        <section className={styles.panel} aria-labelledby="import-candidates">
          <div className={styles.panelHead}>
            <h2 id="import-candidates" className={styles.panelTitle}>
              案件候选
            </h2>
            <Text weight="semibold">已选择 {counts.selected} 项</Text>
            <Text size={200} className={styles.hint}>
              选择案件可查看识别依据
            </Text>
          </div>
          <Table className={styles.table} aria-label="案件候选" aria-rowcount={shown.virtual ? candidates.length + 1 : undefined} size="small">
            <TableHeader>
              <TableRow aria-rowindex={shown.virtual ? 1 : undefined}>
                <TableHeaderCell className={styles.checkColumn}>
                  <Checkbox aria-label="全选案件" checked={selectedAll} disabled={creating || candidates.length === 0} onChange={store.toggleAll} />
                </TableHeaderCell>
                <TableHeaderCell>案件名称</TableHeaderCell>
                <TableHeaderCell className={styles.roleColumn}>代理角色</TableHeaderCell>
                <TableHeaderCell className={styles.filesColumn}>文件</TableHeaderCell>
                <TableHeaderCell className={styles.resultColumn}>识别结果</TableHeaderCell>
              </TableRow>
            </TableHeader>
            <TableBody ref={body} onFocus={shown.onFocus} onBlur={shown.onBlur}>
              {shown.slots.map(({ index, gapBefore }) => {
                const candidate = candidates[index];
                return (
                  <Fragment key={candidate.id}>
                    <RowGap height={gapBefore} columns={COLUMNS} />
                    <CandidateRow
                      candidate={candidate}
                      offer={offerFor(candidate, offers)}
                      linked={isLinked(candidate, offers, state.linkChoices)}
                      active={candidate === active}
                      locked={creating}
                      store={store}
                      index={index}
                      rowIndex={shown.virtual ? index + 2 : undefined}
                      measure={shown.measureRow}
                    />
                  </Fragment>
                );
              })}
              <RowGap height={shown.gapAfter} columns={COLUMNS} />
              {candidates.length === 0 && (
                <TableRow>
                  <TableCell colSpan={COLUMNS}>这个文件夹下没有识别到案件文件夹。</TableCell>
                </TableRow>
              )}
            </TableBody>
          </Table>
        </section>
        {active && <EvidencePanel candidate={active} />}
      </div>

      <ReviewActionBar
        counts={counts}
        creating={creating}
        error={creating ? null : state.error}
        caseList={{ loading, error: listError, retry: () => void snapshot.reload() }}
        onCreate={() => void store.create(listReady ? cases : null)}
      />
    </section>
  );
}
