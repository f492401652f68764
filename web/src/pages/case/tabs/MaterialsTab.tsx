import { useCallback, useMemo, useRef, useState } from 'react';
import { Button, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { Archive, FolderPlus, RefreshCw, Upload, UploadCloud } from 'lucide-react';
import { latestProceeding } from '../../../features/cases/caseListRows';
import type { CaseItem } from '../../../features/cases/caseListSnapshot';
import { DossierDialog } from '../../../features/export/DossierDialog';
import { dossierDeps, type DossierCalls } from '../../../features/export/dossierDeps';
import { caseTypeLabel } from '../../../features/export/dossierInput';
import type { DossierCase } from '../../../features/export/dossierRun';
import { MaterialEditDialog, type MaterialEdit } from '../../../features/materials/MaterialEditDialog';
import type { MaterialRow } from '../../../features/materials/materialRows';
import { MaterialRowItem, ROW_HEIGHT, type RowActions } from '../../../features/materials/MaterialRowItem';
import { MaterialTransferDialog, type MaterialTransfer } from '../../../features/materials/MaterialTransferDialog';
import { RemoveMaterialDialog } from '../../../features/materials/RemoveMaterialDialog';
import { openCasePath } from '../../../platform/caseBridge';
import { isDesktopShell } from '../../../platform/shell';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { tabStyle } from '../../../shared/controls/tabStyles';
import { WindowedRows } from '../../../shared/controls/WindowedRows';
import { useStore } from '../../../shared/store';
import type { CaseBundle } from '../caseBundle';
import type { CaseController } from '../caseController';
import type { MaterialRows } from '../useMaterialRows';
import { LoadFailure } from '../../../shared/controls/LoadFailure';

export const PICKER_ACCEPT = '.pdf,.jpg,.jpeg,.png,application/pdf,image/jpeg,image/png';
const UPLOAD_ALL_HINT = '把案卷文件夹里还没上云的文件全部归入案件';
const DOSSIER_HINT = '生成带封面、目录、页码与书签的卷宗 PDF';

const useStyles = makeStyles({
  tab: tabStyle,
  heading: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalS },
  title: { margin: 0, marginRight: 'auto', fontSize: tokens.fontSizeBase500, fontWeight: tokens.fontWeightSemibold },
  empty: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingHorizontalXL,
    borderRadius: tokens.borderRadiusLarge,
    border: `1px dashed ${tokens.colorNeutralStroke1}`,
  },
  emptyText: { color: tokens.colorNeutralForeground3 },
  buttons: { display: 'flex', flexWrap: 'wrap', gap: tokens.spacingHorizontalS },
  picker: { display: 'none' },
});

export interface MaterialsTabProps {
  controller: CaseController;
  materialRows: MaterialRows;
  dossierCalls: DossierCalls;
  /** 发起合同审查 of a material's file. */
  onReview: (material: MaterialRow) => void;
}

/** The cover's particulars; null until the matter detail has loaded. */
function dossierCase(bundle: CaseBundle | null, item: CaseItem): DossierCase | null {
  if (!bundle) return null;
  const { matter, proceedings } = bundle.detail;
  const latest = latestProceeding(proceedings ?? []);
  return {
    title: item.name,
    caseNo: matter.caseNo || latest?.caseNumber || null,
    court: matter.court || latest?.courtName || null,
    cause: bundle.cause?.name ?? null,
    caseType: caseTypeLabel(item.caseType),
    role: item.roleLabel || null,
  };
}

/** The linked folder's files and the case's cloud materials as one list, with upload, download and the material actions. */
export function MaterialsTab({ controller, materialRows, dossierCalls, onReview }: MaterialsTabProps) {
  const styles = useStyles();
  const { rows, pendingLocalFiles } = materialRows;
  const filesError = useStore(controller.state, (s) => s.filesError);
  const hasFolder = useStore(controller.state, (s) => Boolean(s.item.sourcePath));
  const { materials, materialsError, busyMaterial, indexStatuses } = useStore(controller.materials.state, (s) => s);
  const bulkUpload = useStore(controller.folder.state, (s) => s.bulkUpload);
  const matterId = useStore(controller.state, (s) => s.item.matterId);
  const bundle = useStore(controller.state, (s) => s.bundle);
  const item = useStore(controller.state, (s) => s.item);
  const caseInfo = useMemo(() => dossierCase(bundle, item), [bundle, item]);
  const dossier = useMemo(() => dossierDeps(dossierCalls, matterId), [dossierCalls, matterId]);
  const [dossierOpen, setDossierOpen] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const [edit, setEdit] = useState<MaterialEdit | null>(null);
  const [transfer, setTransfer] = useState<MaterialTransfer | null>(null);
  const [removing, setRemoving] = useState<MaterialRow | null>(null);
  const browserMode = !isDesktopShell();
  const locked = busyMaterial !== null || bulkUpload !== null;

  const actions = useMemo<RowActions>(
    () => ({
      open: (path) => void controller.openFile(path),
      reveal: (path) => void controller.revealFile(path),
      upload: (file) => void controller.uploadLocalFile(file),
      download: (material) => void controller.downloadMaterial(material),
      remove: setRemoving,
      reanalyse: (material) => void controller.reanalyse(material),
      togglePin: (material) => void controller.togglePin(material),
      edit: (material, field) => setEdit({ material, field }),
      transfer: (material, mode) => setTransfer({ material, mode }),
      review: onReview,
    }),
    [controller, onReview],
  );

  const renderRow = useCallback(
    (row: (typeof rows)[number]) => {
      const busy = busyMaterial !== null && (busyMaterial === row.local?.relativePath || busyMaterial === row.cloud?.id);
      const refusal = row.place === 'local' && row.local ? controller.checkUpload(row.local.name, Number(row.local.sizeBytes)) : null;
      return (
        <MaterialRowItem
          key={row.key}
          row={row}
          container="matter"
          busy={busy}
          locked={locked}
          browserMode={browserMode}
          refusal={refusal}
          indexStatus={row.cloud ? indexStatuses[row.cloud.id] : undefined}
          actions={actions}
        />
      );
    },
    [busyMaterial, locked, browserMode, indexStatuses, actions, controller],
  );

  if (filesError) return <LoadFailure title="读取源文件夹失败" message={filesError} onRetry={() => void controller.refreshFiles()} />;

  const onPicked = (list: FileList | null) => {
    const files = list ? Array.from(list) : [];
    if (picker.current) picker.current.value = '';
    if (files.length > 0) void controller.uploadPickedFiles(files);
  };
  const uploadButton = (
    <>
      <input ref={picker} className={styles.picker} type="file" multiple accept={PICKER_ACCEPT} aria-label="选择要上传的文件" onChange={(event) => onPicked(event.target.files)} />
      <Button icon={<Upload size={14} />} disabled={locked} onClick={() => picker.current?.click()}>
        上传文件
      </Button>
    </>
  );
  const linkButton = (
    <Button icon={<FolderPlus size={14} />} onClick={() => void controller.linkFolder()}>
      关联本地文件夹
    </Button>
  );
  const dialogs = (
    <>
      <MaterialEditDialog edit={edit} onSave={controller.materials.editMaterial} onClose={() => setEdit(null)} />
      <MaterialTransferDialog
        transfer={transfer}
        loadTargets={controller.loadTransferTargets}
        onTransfer={controller.materials.transferMaterial}
        onClose={() => setTransfer(null)}
      />
      <RemoveMaterialDialog material={removing} onRemove={controller.removeMaterial} onClose={() => setRemoving(null)} />
      <DossierDialog
        open={dossierOpen}
        onClose={() => setDossierOpen(false)}
        matterId={matterId || null}
        materials={materials}
        caseInfo={caseInfo}
        loadSummary={dossier.loadSummary}
        deps={dossier}
        reveal={(path) => void openCasePath(path, { reveal: true })}
      />
    </>
  );

  if (rows.length === 0) {
    return (
      <div className={styles.tab}>
        <div className={styles.empty}>
          <Text weight="semibold">还没有材料</Text>
          <Text className={styles.emptyText}>
            {hasFolder ? '源文件夹为空，或文件已被移动。' : '关联本机的案卷文件夹可以在这里浏览、打开、在访达中定位，文件只留在本机；'}
            上传的文件会归入案件并自动识别，App 与小程序同样能看到。
          </Text>
          <div className={styles.buttons}>
            {uploadButton}
            {!hasFolder && linkButton}
          </div>
        </div>
        <ErrorBar message={materialsError} />
        {dialogs}
      </div>
    );
  }

  return (
    <div className={styles.tab}>
      <div className={styles.heading}>
        <h2 className={styles.title}>材料 · {rows.length}</h2>
        {hasFolder ? (
          <Button icon={<RefreshCw size={14} />} onClick={() => void Promise.all([controller.refreshFiles(), controller.reloadMaterials()])}>
            刷新
          </Button>
        ) : (
          linkButton
        )}
        <Tooltip content={DOSSIER_HINT} relationship="description">
          <Button icon={<Archive size={14} />} disabledFocusable={materials.length === 0} onClick={() => setDossierOpen(true)}>
            一键归档
          </Button>
        </Tooltip>
        {pendingLocalFiles.length > 0 && (
          <Tooltip content={UPLOAD_ALL_HINT} relationship="description">
            <Button icon={<UploadCloud size={14} />} disabledFocusable={locked} onClick={() => void controller.uploadAllLocal(pendingLocalFiles)}>
              {bulkUpload ? `上传中 ${bulkUpload.done}/${bulkUpload.total}` : `全部上传（${pendingLocalFiles.length}）`}
            </Button>
          </Tooltip>
        )}
        {uploadButton}
      </div>
      <ErrorBar message={materialsError} />
      <WindowedRows items={rows} rowHeight={ROW_HEIGHT} render={renderRow} label="材料" />
      {dialogs}
    </div>
  );
}
