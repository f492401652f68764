import { useCallback, useEffect, useRef, useState } from 'react';
import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Text } from '@fluentui/react-components';
import { MoreHorizontal, RefreshCw, Trash2, Upload } from 'lucide-react';
import { isApiError, type CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import { QUICK_REVIEW_FAILED, QUICK_REVIEW_STARTED, quickReview } from '../../../features/documents/contract/quickReview';
import { MaterialEditDialog, type MaterialEdit } from '../../../features/materials/MaterialEditDialog';
import { createMaterialPolls } from '../../../features/materials/materialPolls';
import { attachedRow, isFinalAnalysis, materialRowOf, type MaterialRow } from '../../../features/materials/materialRows';
import type { EditField, TransferMode } from '../../../features/materials/materialsStore';
import { MaterialTransferDialog, type MaterialTransfer } from '../../../features/materials/MaterialTransferDialog';
import { loadTransferTargets } from '../../../features/materials/transferTargets';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { StatusBadge, type BadgeVariant } from '../../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../../shared/dates';
import { toast } from '../../../shared/toast';
import { createUploader } from '../../../shared/upload/uploads';
import { useTabStyles } from './tabStyles';

const LIST_SIZE = 100;

type MaterialPolls = ReturnType<typeof createMaterialPolls<MaterialRow>>;

const STATUS_LOOKS: Readonly<Record<string, { label: string; variant: BadgeVariant }>> = {
  awaiting_ocr: { label: '识别中', variant: 'ghost' },
  processing: { label: '解析中', variant: 'warn' },
  completed: { label: '已解析', variant: 'good' },
  failed: { label: '解析失败', variant: 'bad' },
};

const pinnedFirst = (rows: readonly MaterialRow[]) => [...rows.filter((r) => r.pinned), ...rows.filter((r) => !r.pinned)];

function upsert(rows: readonly MaterialRow[] | null, row: MaterialRow): MaterialRow[] {
  const list = rows ?? [];
  return list.some((item) => item.id === row.id) ? list.map((item) => (item.id === row.id ? row : item)) : [row, ...list];
}

export interface MaterialsTabProps {
  api: CloudApi;
  workspaceId: string;
  readOnly: boolean;
  onOpenWorkspace: (workspaceId: string) => void;
}

/** 材料: the workspace's materials with sequential upload, the analysis poll and the material menu. */
export function MaterialsTab({ api, workspaceId, readOnly, onOpenWorkspace }: MaterialsTabProps) {
  const styles = useTabStyles();
  const main = api.main;
  const [rows, setRows] = useState<MaterialRow[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState(0);
  const [busyId, setBusyId] = useState<string | null>(null);
  const [editing, setEditing] = useState<MaterialEdit | null>(null);
  const [transfer, setTransfer] = useState<MaterialTransfer | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const [uploader] = useState(() => createUploader(main.files));
  const live = useRef(true);

  const polls = useRef<MaterialPolls | null>(null);

  const follow = useCallback((list: readonly MaterialRow[]) => {
    for (const row of list) if (!isFinalAnalysis(row.analysisStatus)) polls.current?.start(row.id);
  }, []);

  const reload = useCallback(async () => {
    try {
      const page = await main.materials.list({ containerType: 'workspace', containerId: workspaceId, current: 1, pageSize: LIST_SIZE });
      if (!live.current) return;
      const list = (page?.records ?? []).map(materialRowOf);
      setRows(list);
      setError(null);
      follow(list);
    } catch (failure) {
      if (live.current) setError(userMessage(failure, '加载失败'));
    }
  }, [main, workspaceId, follow]);

  useEffect(() => {
    live.current = true;
    const mine = createMaterialPolls<MaterialRow>({
      read: async (id) => materialRowOf(await main.materials.get(id)),
      onFresh(row) {
        if (live.current) setRows((current) => upsert(current, row));
        return isFinalAnalysis(row.analysisStatus);
      },
    });
    polls.current = mine;
    void reload();
    return () => {
      live.current = false;
      mine.dispose();
    };
  }, [main, reload]);

  const upload = async (files: readonly File[]) => {
    setRunning(files.length);
    for (const file of files) {
      if (!live.current) return;
      try {
        const confirmed = await uploader.uploadFile(file, file.name);
        const row = attachedRow(await main.materials.attach({ containerType: 'workspace', containerId: workspaceId, fileId: confirmed.id }), confirmed, file.name);
        if (live.current) setRows((current) => upsert(current, row));
        if (!isFinalAnalysis(row.analysisStatus)) polls.current?.start(row.id);
      } catch (failure) {
        if (isApiError(failure) && failure.code === 'MATERIAL_ALREADY_ATTACHED') toast.info(`「${file.name}」已在工作区中`);
        else toast.error(`「${file.name}」上传失败`);
      }
      if (live.current) setRunning((n) => n - 1);
    }
  };

  const act = async (material: MaterialRow, fallback: string, work: () => Promise<unknown>) => {
    setBusyId(material.id);
    try {
      await work();
    } catch (failure) {
      toast.error(userMessage(failure, fallback));
    } finally {
      if (live.current) setBusyId(null);
    }
  };

  const reanalyse = (material: MaterialRow) =>
    act(material, '重新解析失败', async () => {
      await main.materials.analyze(material.id, { force: true });
      await reload();
    });
  const togglePin = (material: MaterialRow) =>
    act(material, '置顶失败', async () => {
      await main.materials.patch(material.id, { version: material.version, pinned: !material.pinned });
      await reload();
    });
  const remove = (material: MaterialRow) =>
    act(material, '移除失败', async () => {
      await main.materials.remove(material.id);
      polls.current?.stop(material.id);
      setRows((current) => current?.filter((row) => row.id !== material.id) ?? null);
    });
  const review = (material: MaterialRow) =>
    act(material, QUICK_REVIEW_FAILED, async () => {
      const { workspace } = await quickReview(main, { fileId: material.fileId, title: material.title }, null);
      toast.success(QUICK_REVIEW_STARTED);
      onOpenWorkspace(workspace.id);
    });

  const saveEdit = async (id: string, field: EditField, value: string) => {
    const version = rows?.find((row) => row.id === id)?.version ?? 0;
    try {
      await main.materials.patch(id, field === 'title' ? { version, title: value.trim() } : { version, category: value.trim() });
    } finally {
      await reload();
    }
    toast.success(field === 'title' ? '已改名' : '已改分类');
  };

  const doTransfer = async (id: string, mode: TransferMode, to: { type: 'matter' | 'workspace'; id: string }) => {
    try {
      await (mode === 'copy' ? main.materials.copy(id, { to }) : main.materials.move(id, { to }));
    } catch (failure) {
      throw new Error(userMessage(failure, mode === 'copy' ? '复制失败' : '移动失败'));
    }
    await reload();
  };

  const list = pinnedFirst(rows ?? []);
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">材料</Text>
        <Text className={styles.count}>{list.length}</Text>
        <span className={styles.spacer} />
        <Button size="small" appearance="subtle" icon={<RefreshCw size={14} />} aria-label="刷新材料" title="刷新材料" onClick={() => void reload()} />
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
            <Button size="small" appearance="primary" icon={<Upload size={14} />} disabled={running > 0} onClick={() => picker.current?.click()}>
              {running > 0 ? `上传中（${running}）…` : '上传材料'}
            </Button>
          </>
        )}
      </div>
      <ErrorBar message={error} />
      {rows !== null && list.length === 0 && (
        <Text className={styles.empty}>还没有材料。上传 PDF / 图片后服务端自动识别与解析，尽调清单可据此自动匹配。</Text>
      )}
      <div className={styles.list} role="list" aria-label="材料列表">
        {list.map((material) => {
          const look = STATUS_LOOKS[material.analysisStatus] ?? { label: material.analysisStatus, variant: 'default' as const };
          const line = material.summary || material.analysisError || dateTimeLabel(material.updatedAt);
          return (
            <div key={material.id} role="listitem" aria-label={material.title} className={styles.row}>
              <div className={styles.rowText}>
                <span className={styles.form}>
                  <Text weight="semibold" className={styles.rowTitle}>
                    {material.title}
                  </Text>
                  {material.pinned && <StatusBadge variant="warn">置顶</StatusBadge>}
                  <StatusBadge variant={look.variant}>{look.label}</StatusBadge>
                  {material.category && <StatusBadge variant="ghost">{material.category}</StatusBadge>}
                </span>
                <Text className={`${styles.meta} ${styles.rowTitle}`} title={line}>
                  {line}
                </Text>
              </div>
              {!readOnly && (
                <>
                  <Menu positioning="below-end">
                    <MenuTrigger disableButtonEnhancement>
                      <Button
                        size="small"
                        appearance="subtle"
                        icon={<MoreHorizontal size={16} />}
                        aria-label="更多操作"
                        title="更多操作"
                        disabled={busyId === material.id}
                      />
                    </MenuTrigger>
                    <MenuPopover>
                      <MenuList>
                        <MenuItem disabled={!isFinalAnalysis(material.analysisStatus)} onClick={() => void reanalyse(material)}>
                          {isFinalAnalysis(material.analysisStatus) ? '重新解析' : '解析进行中'}
                        </MenuItem>
                        <MenuItem onClick={() => void review(material)}>发起合同审查</MenuItem>
                        <MenuItem onClick={() => void togglePin(material)}>{material.pinned ? '取消置顶' : '置顶'}</MenuItem>
                        <MenuItem onClick={() => setEditing({ material, field: 'title' })}>重命名…</MenuItem>
                        <MenuItem onClick={() => setEditing({ material, field: 'category' })}>改分类…</MenuItem>
                        <MenuItem onClick={() => setTransfer({ material, mode: 'copy' })}>复制到其他案件 / 工作区…</MenuItem>
                        <MenuItem onClick={() => setTransfer({ material, mode: 'move' })}>移动到其他案件 / 工作区…</MenuItem>
                      </MenuList>
                    </MenuPopover>
                  </Menu>
                  <Button
                    size="small"
                    appearance="subtle"
                    icon={<Trash2 size={16} />}
                    aria-label="移除材料"
                    title="移除材料"
                    disabled={busyId === material.id}
                    onClick={() => void remove(material)}
                  />
                </>
              )}
            </div>
          );
        })}
      </div>
      <MaterialEditDialog edit={editing} onSave={saveEdit} onClose={() => setEditing(null)} />
      <MaterialTransferDialog
        transfer={transfer}
        loadTargets={async () =>
          (await loadTransferTargets({ listMatters: main.listMatters, listWorkspaces: main.workspaces.list }, workspaceId)).filter(
            (target) => !(target.type === 'workspace' && target.id === workspaceId),
          )
        }
        onTransfer={doTransfer}
        onClose={() => setTransfer(null)}
      />
    </div>
  );
}
