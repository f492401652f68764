import { memo } from 'react';
import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { Download, FolderSearch, MoreHorizontal, RefreshCw, Trash2, Upload } from 'lucide-react';
import { failureReason } from './failureReason';
import { PLACES, type MergedRow } from './mergeRows';
import { analysisLook, INDEX_STATUSES, isFinalAnalysis, type MaterialRow } from './materialRows';
import type { EditField, TransferMode } from './materialsStore';
import type { ContainerKind } from '@vemo/norvane-api';
import type { CaseFile } from '../../platform/bridgeRecords';
import { StatusBadge } from '../../shared/controls/StatusBadge';

export const ROW_HEIGHT = 58;
export const UPLOAD_HINT = '上传并归入案件，其他端也能看到';
export const DOWNLOAD_HINT = '下载到本机（有案卷文件夹就存进去，否则存到下载目录）';
export const DOWNLOAD_REFUSED = '浏览器模式不能写本机文件';
// A case's own wording, and the workspace's short "移除材料".
const REMOVE_LABELS: Readonly<Record<ContainerKind, { name: string; hint: string }>> = {
  matter: { name: '从案件移除', hint: '从案件移除，其他端也看不到' },
  workspace: { name: '移除材料', hint: '从工作区移除，其他端也看不到' },
};

const useStyles = makeStyles({
  row: {
    boxSizing: 'border-box',
    height: `${ROW_HEIGHT}px`,
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 1fr) 64px 84px 244px',
    alignItems: 'center',
    columnGap: tokens.spacingHorizontalM,
    padding: `0 ${tokens.spacingHorizontalS}`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
  },
  main: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  line: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS, minWidth: 0, overflow: 'hidden', whiteSpace: 'nowrap' },
  name: {
    flexShrink: 1,
    minWidth: '40px',
    overflow: 'hidden',
    textOverflow: 'ellipsis',
    fontWeight: tokens.fontWeightSemibold,
    fontSize: tokens.fontSizeBase300,
  },
  openable: {
    padding: 0,
    border: 'none',
    background: 'none',
    color: tokens.colorNeutralForeground1,
    fontFamily: tokens.fontFamilyBase,
    textAlign: 'start',
    cursor: 'pointer',
    ':hover': { color: tokens.colorBrandForegroundLink, textDecoration: 'underline' },
  },
  sub: { minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3 },
  failure: { flexShrink: 0, fontSize: tokens.fontSizeBase200, color: tokens.colorPaletteRedForeground1 },
  meta: { fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3, whiteSpace: 'nowrap', textAlign: 'end' },
  actions: { display: 'flex', alignItems: 'center', justifyContent: 'flex-end', gap: '2px', whiteSpace: 'nowrap' },
});

/** What a row can do; a container without a local folder offers no open, reveal, upload or download. */
export interface RowActions {
  open?(relativePath: string): void;
  reveal?(relativePath: string): void;
  upload?(file: CaseFile): void;
  download?(material: MaterialRow): void;
  remove(material: MaterialRow): void;
  reanalyse(material: MaterialRow): void;
  togglePin(material: MaterialRow): void;
  edit(material: MaterialRow, field: EditField): void;
  transfer(material: MaterialRow, mode: TransferMode): void;
  review(material: MaterialRow): void;
}

export interface MaterialRowItemProps {
  row: MergedRow;
  container: ContainerKind;
  /** An operation works on this row. */
  busy: boolean;
  /** An upload or download runs somewhere: no other may start. */
  locked: boolean;
  /** Files cannot be written here (a plain browser). */
  browserMode: boolean;
  /** Why the folder file may not be uploaded, or null. */
  refusal: string | null;
  indexStatus: string | undefined;
  /** None for a read-only container: the row shows what it is and offers nothing. */
  actions: RowActions | null;
}

/** The second line: where the file lies, or what the material says once analysed, else its file name. */
function subLine(row: MergedRow): string {
  if (row.local) return row.local.relativePath;
  const cloud = row.cloud;
  if (cloud && isFinalAnalysis(cloud.analysisStatus) && cloud.summary) return cloud.summary;
  return cloud?.filename ?? '';
}

function MaterialMenu({ material, actions }: { material: MaterialRow; actions: RowActions }) {
  const final = isFinalAnalysis(material.analysisStatus);
  return (
    <Menu positioning="below-end">
      <MenuTrigger disableButtonEnhancement>
        <Button size="small" appearance="subtle" icon={<MoreHorizontal size={16} />} aria-label="更多操作" title="更多操作" />
      </MenuTrigger>
      <MenuPopover>
        <MenuList>
          <MenuItem disabled={!final} onClick={() => actions.reanalyse(material)}>
            {final ? '重新解析' : '解析进行中'}
          </MenuItem>
          <MenuItem onClick={() => actions.review(material)}>发起合同审查</MenuItem>
          <MenuItem onClick={() => actions.togglePin(material)}>{material.pinned ? '取消置顶' : '置顶'}</MenuItem>
          <MenuItem onClick={() => actions.edit(material, 'title')}>重命名…</MenuItem>
          <MenuItem onClick={() => actions.edit(material, 'category')}>改分类…</MenuItem>
          <MenuItem onClick={() => actions.transfer(material, 'copy')}>复制到其他案件 / 工作区…</MenuItem>
          <MenuItem onClick={() => actions.transfer(material, 'move')}>移动到其他案件 / 工作区…</MenuItem>
        </MenuList>
      </MenuPopover>
    </Menu>
  );
}

/** One file or material with its chips and the actions its place allows. */
export const MaterialRowItem = memo(function MaterialRowItem({ row, container, busy, locked, browserMode, refusal, indexStatus, actions }: MaterialRowItemProps) {
  const styles = useStyles();
  const { local, cloud, place } = row;
  const status = cloud ? analysisLook(cloud.analysisStatus) : null;
  const index = indexStatus ? INDEX_STATUSES[indexStatus] : undefined;
  const failed = cloud?.analysisStatus === 'failed';
  return (
    <div role="listitem" className={styles.row} aria-label={row.name}>
      <div className={styles.main}>
        <div className={styles.line}>
          {local && actions?.open ? (
            <button type="button" className={mergeClasses(styles.name, styles.openable)} title="用默认应用打开" onClick={() => actions.open?.(local.relativePath)}>
              {row.name}
            </button>
          ) : (
            <span className={styles.name} title={row.name}>
              {row.name}
            </span>
          )}
          <StatusBadge variant={PLACES[place].tone}>{PLACES[place].label}</StatusBadge>
          {cloud?.pinned && <StatusBadge variant="warn">置顶</StatusBadge>}
          <StatusBadge variant="ghost">{row.category}</StatusBadge>
          {status && <StatusBadge variant={status.tone}>{status.label}</StatusBadge>}
          {index && <StatusBadge variant={index.tone}>{index.label}</StatusBadge>}
        </div>
        <div className={styles.line}>
          {failed && (
            <span className={styles.failure} title={cloud.analysisError ?? undefined}>
              解析失败：{failureReason(cloud.analysisError)}
            </span>
          )}
          <span className={styles.sub} title={subLine(row)}>
            {subLine(row)}
          </span>
        </div>
      </div>
      <span className={styles.meta}>{row.size}</span>
      <span className={styles.meta}>{row.time}</span>
      {actions && <RowButtons row={row} container={container} busy={busy} locked={locked} browserMode={browserMode} refusal={refusal} actions={actions} />}
    </div>
  );
});

type RowButtonsProps = Omit<MaterialRowItemProps, 'indexStatus' | 'actions'> & { actions: RowActions };

/** The buttons a row's place allows, then the material menu and removal. */
function RowButtons({ row, container, busy, locked, browserMode, refusal, actions }: RowButtonsProps) {
  const styles = useStyles();
  const { local, cloud, place } = row;
  const failed = cloud?.analysisStatus === 'failed';
  const removal = REMOVE_LABELS[container];
  return (
    <div className={styles.actions}>
      {place === 'local' && local && actions.upload && (
        <Tooltip content={refusal ?? UPLOAD_HINT} relationship="description">
          <Button size="small" icon={<Upload size={14} />} disabledFocusable={busy || locked || refusal !== null} onClick={() => actions.upload?.(local)}>
            {busy ? '上传中…' : '上传'}
          </Button>
        </Tooltip>
      )}
      {place === 'cloud' && cloud && actions.download && (
        <Tooltip content={browserMode ? DOWNLOAD_REFUSED : DOWNLOAD_HINT} relationship="description">
          <Button size="small" icon={<Download size={14} />} disabledFocusable={browserMode || busy || locked} onClick={() => actions.download?.(cloud)}>
            {busy ? '下载中…' : '下载'}
          </Button>
        </Tooltip>
      )}
      {failed && (
        <Button size="small" appearance="subtle" icon={<RefreshCw size={14} />} disabled={busy} onClick={() => actions.reanalyse(cloud)}>
          重新解析
        </Button>
      )}
      {local && actions.reveal && (
        <Button
          size="small"
          appearance="subtle"
          icon={<FolderSearch size={16} />}
          aria-label="在访达中显示"
          title="在访达中显示"
          onClick={() => actions.reveal?.(local.relativePath)}
        />
      )}
      {cloud && <MaterialMenu material={cloud} actions={actions} />}
      {cloud && (
        <Button
          size="small"
          appearance="subtle"
          icon={<Trash2 size={16} />}
          aria-label={removal.name}
          title={removal.hint}
          disabled={busy}
          onClick={() => actions.remove(cloud)}
        />
      )}
    </div>
  );
}
