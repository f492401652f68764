import { useEffect, useEffectEvent, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { dateTimeLabel } from '../../shared/dates';
import type { OverviewVersion } from './overviewModel';
import type { OverviewStore } from './overviewStore';
import { loadOverviewVersions, type OverviewVersionCalls } from './overviewVersionsApi';

const useStyles = makeStyles({
  row: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalM, padding: `${tokens.spacingVerticalXS} 0` },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  error: { color: tokens.colorPaletteRedForeground1 },
});

export interface OverviewVersionsDialogProps {
  open: boolean;
  calls: OverviewVersionCalls;
  matterId: string;
  current: number;
  store: OverviewStore;
  onClose: () => void;
}

/** The overview's versions, read afresh on each opening; rolling back to one closes the dialog. */
export function OverviewVersionsDialog({ open, calls, matterId, current, store, onClose }: OverviewVersionsDialogProps) {
  const styles = useStyles();
  const [versions, setVersions] = useState<OverviewVersion[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [restoring, setRestoring] = useState<number | null>(null);
  const fetchVersions = useEffectEvent(() => loadOverviewVersions(calls, matterId));

  useEffect(() => {
    if (!open) return;
    let live = true;
    setVersions(null);
    setError(null);
    fetchVersions().then(
      (list) => live && setVersions(list),
      (failure: unknown) => live && setError(userMessage(failure, '版本列表加载失败')),
    );
    return () => {
      live = false;
    };
  }, [open]);

  const restore = async (versionNo: number) => {
    setRestoring(versionNo);
    const ok = await store.restore(versionNo);
    setRestoring(null);
    if (ok) onClose();
  };

  return (
    <Dialog open={open} onOpenChange={(_e, d) => !d.open && onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{`概览版本 · 当前第 ${current} 版`}</DialogTitle>
          <DialogContent>
            {error ? (
              <Text className={styles.error}>{error}</Text>
            ) : versions === null ? (
              <Spinner size="tiny" label="加载版本…" labelPosition="after" />
            ) : versions.length === 0 ? (
              <Text>还没有历史版本</Text>
            ) : (
              versions.map((version) => (
                <div key={version.versionNo} className={styles.row}>
                  <Text weight="semibold">{`第 ${version.versionNo} 版${version.versionNo === current ? '（当前）' : ''}`}</Text>
                  <Text className={styles.muted}>{`${dateTimeLabel(version.createdAt)} · ${version.author}`}</Text>
                  <Button size="small" disabled={version.versionNo === current || restoring !== null} onClick={() => void restore(version.versionNo)}>
                    {restoring === version.versionNo ? '回滚中…' : '回滚'}
                  </Button>
                </div>
              ))
            )}
          </DialogContent>
          <DialogActions>
            <Button onClick={onClose}>关闭</Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
