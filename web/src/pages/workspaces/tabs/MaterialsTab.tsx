import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { RefreshCw, Upload } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import { quickReviewAction } from '../../../features/documents/contract/quickReviewAction';
import { MaterialEditDialog, type MaterialEdit } from '../../../features/materials/MaterialEditDialog';
import { MaterialRowItem, ROW_HEIGHT, type RowActions } from '../../../features/materials/MaterialRowItem';
import type { MaterialRow } from '../../../features/materials/materialRows';
import { createMaterialsStore } from '../../../features/materials/materialsStore';
import { MaterialTransferDialog, type MaterialTransfer } from '../../../features/materials/MaterialTransferDialog';
import { mergeRows, type MergedRow } from '../../../features/materials/mergeRows';
import { loadTransferTargets } from '../../../features/materials/transferTargets';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { TabSection } from '../../../shared/controls/TabSection';
import { tabStyle } from '../../../shared/controls/tabStyles';
import { WindowedRows } from '../../../shared/controls/WindowedRows';
import { useStore } from '../../../shared/store';
import { toast } from '../../../shared/toast';
import { createUploader } from '../../../shared/upload/uploads';

const useStyles = makeStyles({
  tab: tabStyle,
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

const NO_FILES: readonly never[] = [];

export interface MaterialsTabProps {
  api: CloudApi;
  workspaceId: string;
  readOnly: boolean;
  onOpenWorkspace: (workspaceId: string) => void;
}

/** 材料: the workspace's materials in the rows, menu and dialogs of a case's, without a local folder. */
export function MaterialsTab({ api, workspaceId, readOnly, onOpenWorkspace }: MaterialsTabProps) {
  const styles = useStyles();
  const main = api.main;
  const [store] = useState(() =>
    createMaterialsStore({
      container: { kind: 'workspace', id: workspaceId },
      calls: { ...main.materials, materialIndex: api.ai.materialIndex },
      uploader: createUploader(main.files),
      notify: { success: toast.success, info: toast.info, warn: toast.warn },
    }),
  );
  const { materials, materialsError, busyMaterial, indexStatuses } = useStore(store.state, (s) => s);
  const [uploading, setUploading] = useState(0);
  const [edit, setEdit] = useState<MaterialEdit | null>(null);
  const [transfer, setTransfer] = useState<MaterialTransfer | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const rows = useMemo(() => mergeRows(NO_FILES, materials, {}, Math.floor(Date.now() / 1000)), [materials]);

  useEffect(() => {
    void store.reloadMaterials();
    return store.dispose;
  }, [store]);

  // A failed operation is a toast: the workspace page has no error line of its own.
  const reporting = useCallback(
    (work: (material: MaterialRow) => Promise<void>) => (material: MaterialRow) =>
      void work(material).catch((error: unknown) => toast.error(userMessage(error, '操作失败，请重试'))),
    [],
  );
  const actions = useMemo<RowActions>(
    () => ({
      remove: reporting(store.removeMaterial),
      reanalyse: reporting(store.reanalyse),
      togglePin: reporting(store.togglePin),
      edit: (material, field) => setEdit({ material, field }),
      transfer: (material, mode) => setTransfer({ material, mode }),
      review: quickReviewAction(main, null, onOpenWorkspace),
    }),
    [store, main, onOpenWorkspace, reporting],
  );

  const upload = async (files: File[]) => {
    setUploading(files.length);
    try {
      await store.uploadPickedFiles(files);
    } catch (error) {
      toast.error(userMessage(error, '上传失败'));
    } finally {
      setUploading(0);
    }
  };

  const renderRow = (row: MergedRow) => (
    <MaterialRowItem
      key={row.key}
      row={row}
      container="workspace"
      busy={busyMaterial !== null && busyMaterial === row.cloud?.id}
      locked={uploading > 0}
      browserMode={false}
      refusal={null}
      indexStatus={row.cloud ? indexStatuses[row.cloud.id] : undefined}
      actions={readOnly ? null : actions}
    />
  );

  return (
    <div className={styles.tab}>
      <TabSection
        title={`材料 · ${rows.length}`}
        actions={
          <>
            <Button size="small" appearance="subtle" icon={<RefreshCw size={14} />} aria-label="刷新材料" title="刷新材料" onClick={() => void store.reloadMaterials()} />
            {!readOnly && (
              <>
                <input
                  ref={picker}
                  type="file"
                  multiple
                  hidden
                  aria-label="选择要上传的材料"
                  onChange={(event) => {
                    const files = Array.from(event.currentTarget.files ?? []);
                    event.currentTarget.value = '';
                    if (files.length > 0) void upload(files);
                  }}
                />
                <Button size="small" appearance="primary" icon={<Upload size={14} />} disabled={uploading > 0} onClick={() => picker.current?.click()}>
                  {uploading > 0 ? `上传中（${uploading}）…` : '上传材料'}
                </Button>
              </>
            )}
          </>
        }
      >
        <ErrorBar message={materialsError} />
        {rows.length === 0 ? (
          <Text className={styles.empty}>还没有材料。上传 PDF / 图片后服务端自动识别与解析，尽调清单可据此自动匹配。</Text>
        ) : (
          <WindowedRows items={rows} rowHeight={ROW_HEIGHT} render={renderRow} label="材料列表" />
        )}
      </TabSection>
      <MaterialEditDialog edit={edit} onSave={store.editMaterial} onClose={() => setEdit(null)} />
      <MaterialTransferDialog
        transfer={transfer}
        loadTargets={async () =>
          (await loadTransferTargets({ listMatters: main.listMatters, listWorkspaces: main.workspaces.list }, workspaceId)).filter(
            (target) => !(target.type === 'workspace' && target.id === workspaceId),
          )
        }
        onTransfer={store.transferMaterial}
        onClose={() => setTransfer(null)}
      />
    </div>
  );
}
