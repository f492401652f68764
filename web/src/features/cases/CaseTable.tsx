import { Fragment, memo, useRef, type KeyboardEvent, type MouseEvent } from 'react';
import {
  Button,
  Checkbox,
  SkeletonItem,
  Table,
  TableBody,
  TableCell,
  TableHeader,
  TableHeaderCell,
  TableRow,
  Text,
  Tooltip,
  makeStyles,
  mergeClasses,
  tokens,
} from '@fluentui/react-components';
import { countdownLabel } from '../../shared/dates';
import { RowGap } from '../../shared/controls/RowGap';
import { letterAvatarStyle } from '../../shared/controls/rowStyles';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { useVirtualRows } from '../../shared/hooks/useVirtualRows';
import { avatarLetter, updatedLabel, type CaseListRow } from './caseListRows';

const useStyles = makeStyles({
  table: { tableLayout: 'fixed', width: '100%' },
  selectColumn: { width: '44px' },
  caseColumn: { width: '36%' },
  roleColumn: { width: '22%' },
  nextColumn: { width: '24%' },
  filesColumn: { width: '72px' },
  updatedColumn: { width: '96px' },
  row: { cursor: 'pointer' },
  caseCell: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, minWidth: 0, paddingBlock: tokens.spacingVerticalS },
  avatar: letterAvatarStyle('32px'),
  caseText: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  clip: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  name: { fontWeight: tokens.fontWeightSemibold },
  sub: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  failed: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS, color: tokens.colorPaletteRedForeground1, fontSize: tokens.fontSizeBase200 },
  placeholder: { width: '120px', height: '12px' },
  badges: { display: 'flex', flexWrap: 'wrap', alignItems: 'center', gap: tokens.spacingHorizontalXS, paddingBlock: tokens.spacingVerticalXS },
  next: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  danger: { color: tokens.colorPaletteRedForeground1 },
  warning: { color: tokens.colorPaletteDarkOrangeForeground1 },
  empty: { textAlign: 'center', color: tokens.colorNeutralForeground3, paddingBlock: tokens.spacingVerticalXXL },
});

type Tone = 'danger' | 'warning' | undefined;

function dueTone(days: number | null): Tone {
  if (days === null) return undefined;
  if (days <= 0) return 'danger';
  return days <= 3 ? 'warning' : undefined;
}

export interface CaseTableProps {
  label: string;
  rows: CaseListRow[];
  /** Shown in place of rows when there are none. */
  emptyText: string;
  selected: ReadonlySet<string>;
  onSelect: (ids: string[], selected: boolean) => void;
  onOpen: (row: CaseListRow) => void;
  onRetryDetails: () => void;
}

const COLUMNS = 6;
// A row with its case number under the name; taller rows are measured as they render.
const ROW_HEIGHT = 53;

const stop = (event: MouseEvent) => event.stopPropagation();

// A clipped cell's whole text. The browser's own title tip outlives the click that opens the case; this one goes
// when the pointer leaves or the list is gone. The cell already holds the text, so the tip adds nothing to read aloud.
function ClippedText({ text, className }: { text: string; className: string }) {
  return (
    <Tooltip content={text} relationship="inaccessible" positioning="below-start">
      <span className={className}>{text}</span>
    </Tooltip>
  );
}

interface CaseRowProps {
  row: CaseListRow;
  index: number;
  /** Set when the table leaves rows out: the row's place among all rows, the head's counted. */
  rowIndex: number | undefined;
  checked: boolean;
  measure: (element: HTMLElement | null) => void;
  onSelect: (ids: string[], selected: boolean) => void;
  onOpen: (row: CaseListRow) => void;
  onRetryDetails: () => void;
}

// One case; unchanged rows are not drawn again when the selection or the visible part of the list moves.
const CaseRow = memo(function CaseRow({ row, index, rowIndex, checked, measure, onSelect, onOpen, onRetryDetails }: CaseRowProps) {
  const styles = useStyles();
  const { item } = row;
  const tone = dueTone(row.days);
  const openOnEnter = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && event.target === event.currentTarget) onOpen(row);
  };
  return (
    <TableRow
      ref={measure}
      data-index={index}
      aria-rowindex={rowIndex}
      className={styles.row}
      tabIndex={0}
      onClick={() => onOpen(row)}
      onKeyDown={openOnEnter}
    >
      <TableCell onClick={stop} onKeyDown={(event) => event.stopPropagation()}>
        <Checkbox aria-label="选择此案件" checked={checked} onChange={(_event, data) => onSelect([item.id], data.checked === true)} />
      </TableCell>
      <TableCell>
        <div className={styles.caseCell}>
          <span className={styles.avatar} aria-hidden>
            {avatarLetter(item.name)}
          </span>
          <div className={styles.caseText}>
            <ClippedText className={mergeClasses(styles.name, styles.clip)} text={item.name} />
            {row.detailFailed ? (
              <span className={styles.failed}>
                案号加载失败
                <Button
                  size="small"
                  appearance="transparent"
                  aria-label={`重试加载「${item.name}」的案号`}
                  onClick={(event) => {
                    event.stopPropagation();
                    onRetryDetails();
                  }}
                >
                  重试
                </Button>
              </span>
            ) : row.caseNumber === null ? (
              <SkeletonItem className={styles.placeholder} aria-label="案号加载中" />
            ) : (
              <span className={mergeClasses(styles.sub, styles.clip)}>
                {row.caseNumber}
                {row.courtName && ` · ${row.courtName}`}
              </span>
            )}
          </div>
        </div>
      </TableCell>
      <TableCell>
        <div className={styles.badges}>
          <Text size={200}>{row.roleLabel}</Text>
          {row.stageName !== null && <StatusBadge variant="accent">{row.stageName}</StatusBadge>}
          {row.preservation && (
            <StatusBadge variant={row.preservation.level === 'warn' ? 'warn' : 'bad'}>保全 {countdownLabel(row.preservation.days)}</StatusBadge>
          )}
          {row.status !== 'active' && <StatusBadge variant="ghost">{row.statusLabel}</StatusBadge>}
        </div>
      </TableCell>
      <TableCell>
        {row.hasPending ? (
          <div className={styles.next}>
            <ClippedText className={styles.clip} text={row.nextTitle} />
            <Text size={200} data-tone={tone} className={mergeClasses(tone === 'danger' && styles.danger, tone === 'warning' && styles.warning)}>
              {row.dueLabel}
            </Text>
          </div>
        ) : (
          <Text className={styles.sub}>{row.nextTitle}</Text>
        )}
      </TableCell>
      <TableCell>{item.localId ? `${item.fileCount} 份` : <Text className={styles.sub}>未关联</Text>}</TableCell>
      <TableCell>
        <Text size={200} className={styles.sub}>
          {updatedLabel(item.updatedAt)}
        </Text>
      </TableCell>
    </TableRow>
  );
});

export function CaseTable({ label, rows, emptyText, selected, onSelect, onOpen, onRetryDetails }: CaseTableProps) {
  const styles = useStyles();
  const body = useRef<HTMLTableSectionElement>(null);
  const shown = useVirtualRows(body, rows.length, ROW_HEIGHT);
  const chosen = rows.filter((row) => selected.has(row.item.id)).length;
  const allState = chosen === 0 ? false : chosen === rows.length ? true : 'mixed';

  return (
    <Table className={styles.table} aria-label={label} aria-rowcount={shown.virtual ? rows.length + 1 : undefined} size="small">
      <TableHeader>
        <TableRow aria-rowindex={shown.virtual ? 1 : undefined}>
          <TableHeaderCell className={styles.selectColumn}>
            <Checkbox
              aria-label="全选"
              checked={allState}
              disabled={rows.length === 0}
              onChange={() => onSelect(rows.map((row) => row.item.id), allState !== true)}
            />
          </TableHeaderCell>
          <TableHeaderCell className={styles.caseColumn}>案件</TableHeaderCell>
          <TableHeaderCell className={styles.roleColumn}>角色 / 阶段</TableHeaderCell>
          <TableHeaderCell className={styles.nextColumn}>下一步</TableHeaderCell>
          <TableHeaderCell className={styles.filesColumn}>文件</TableHeaderCell>
          <TableHeaderCell className={styles.updatedColumn}>更新</TableHeaderCell>
        </TableRow>
      </TableHeader>
      <TableBody ref={body} onFocus={shown.onFocus} onBlur={shown.onBlur}>
        {rows.length === 0 && (
          <TableRow>
            <TableCell colSpan={COLUMNS} className={styles.empty}>
              {emptyText}
            </TableCell>
          </TableRow>
        )}
        {shown.slots.map(({ index, gapBefore }) => {
          const row = rows[index];
          return (
            <Fragment key={row.item.id}>
              <RowGap height={gapBefore} columns={COLUMNS} />
              <CaseRow
                row={row}
                index={index}
                rowIndex={shown.virtual ? index + 2 : undefined}
                checked={selected.has(row.item.id)}
                measure={shown.measureRow}
                onSelect={onSelect}
                onOpen={onOpen}
                onRetryDetails={onRetryDetails}
              />
            </Fragment>
          );
        })}
        <RowGap height={shown.gapAfter} columns={COLUMNS} />
      </TableBody>
    </Table>
  );
}
