import { useEffect, useEffectEvent, useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Text,
  makeStyles,
  mergeClasses,
  tokens,
} from '@fluentui/react-components';
import type { VersionDiff, VersionRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';
import { authorLabel, DIFF_STATUS, versionLabel } from './documentLabels';

const useStyles = makeStyles({
  surface: { width: '900px', maxWidth: 'calc(100vw - 48px)' },
  body: { display: 'grid', gridTemplateColumns: '260px minmax(0, 1fr)', gap: tokens.spacingHorizontalL, minHeight: '360px' },
  versions: { display: 'flex', flexDirection: 'column', gap: '2px', maxHeight: '56vh', overflowY: 'auto' },
  version: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    height: 'auto',
    textAlign: 'left',
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    fontWeight: tokens.fontWeightRegular,
  },
  chosen: { backgroundColor: tokens.colorNeutralBackground1Selected },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  diff: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, maxHeight: '56vh', overflowY: 'auto', minWidth: 0 },
  muted: { color: tokens.colorNeutralForeground3 },
  sectionHead: { display: 'flex', gap: tokens.spacingHorizontalS, alignItems: 'center' },
  paragraph: { margin: 0, whiteSpace: 'pre-wrap' },
  insert: { backgroundColor: tokens.colorPaletteGreenBackground2 },
  delete: { textDecorationLine: 'line-through', color: tokens.colorPaletteRedForeground1 },
  equal: { color: tokens.colorNeutralForeground3 },
});

const VERSION_PAGE = 50;

export interface VersionHistoryCalls {
  versions: () => Promise<VersionRecord[]>;
  diff: (from: number, to: number) => Promise<VersionDiff>;
}

export interface VersionHistoryDialogProps {
  open: boolean;
  currentVersionNo: number;
  calls: VersionHistoryCalls;
  /** The controller's restore: true when the document went back to that version. */
  onRestore: (versionNo: number) => Promise<boolean>;
  onClose: () => void;
}

type Loaded<T> = { state: 'loading' } | { state: 'failed'; error: string } | { state: 'ready'; value: T };

function DiffView({ diff }: { diff: VersionDiff }) {
  const styles = useStyles();
  const changed = (diff.sections ?? []).filter((section) => section.status !== 'same');
  if (changed.length === 0) return <Text className={styles.muted}>两版内容相同</Text>;
  return (
    <>
      {changed.map((section) => {
        const status = DIFF_STATUS[section.status] ?? { label: section.status, badge: 'default' as const };
        return (
          <section key={section.key} aria-label={section.title}>
            <div className={styles.sectionHead}>
              <Text weight="semibold">{section.title}</Text>
              <StatusBadge variant={status.badge}>{status.label}</StatusBadge>
            </div>
            {section.paragraphs && section.paragraphs.length > 0 ? (
              section.paragraphs.map((paragraph, index) => (
                <p key={index} className={mergeClasses(styles.paragraph, styles[paragraph.op] ?? styles.equal)} data-op={paragraph.op}>
                  {paragraph.text}
                </p>
              ))
            ) : section.status === 'changed' ? (
              <Text className={styles.muted}>要素 / 表格内容有改动（不逐字对比）</Text>
            ) : null}
          </section>
        );
      })}
    </>
  );
}

/** 版本历史: the first 50 versions, the service's diff of a chosen one against the current, and the restore. */
export function VersionHistoryDialog({ open, currentVersionNo, calls, onRestore, onClose }: VersionHistoryDialogProps) {
  const styles = useStyles();
  const [versions, setVersions] = useState<Loaded<VersionRecord[]>>({ state: 'loading' });
  const [chosen, setChosen] = useState<number | null>(null);
  const [diff, setDiff] = useState<Loaded<VersionDiff> | null>(null);
  const [restoring, setRestoring] = useState(false);

  const fetchVersions = useEffectEvent(() => calls.versions());
  const fetchDiff = useEffectEvent((from: number, to: number) => calls.diff(from, to));

  useEffect(() => {
    if (!open) return;
    let current = true;
    setVersions({ state: 'loading' });
    setChosen(null);
    setDiff(null);
    fetchVersions().then(
      (list) => current && setVersions({ state: 'ready', value: list.slice(0, VERSION_PAGE) }),
      (error: unknown) => current && setVersions({ state: 'failed', error: userMessage(error, '版本列表加载失败') }),
    );
    return () => {
      current = false;
    };
  }, [open]);

  useEffect(() => {
    if (chosen === null || chosen === currentVersionNo) {
      setDiff(null);
      return;
    }
    let current = true;
    setDiff({ state: 'loading' });
    fetchDiff(chosen, currentVersionNo).then(
      (value) => current && setDiff({ state: 'ready', value }),
      (error: unknown) => current && setDiff({ state: 'failed', error: userMessage(error, '差异加载失败') }),
    );
    return () => {
      current = false;
    };
  }, [chosen, currentVersionNo]);

  const close = () => {
    if (!restoring) onClose();
  };
  const restore = async () => {
    if (chosen === null || chosen === currentVersionNo || restoring) return;
    setRestoring(true);
    const restored = await onRestore(chosen);
    setRestoring(false);
    if (restored) onClose();
  };

  const right = () => {
    if (chosen === null) return <Text className={styles.muted}>选一版，和当前版对比差异</Text>;
    if (chosen === currentVersionNo) return <Text className={styles.muted}>这就是当前版本</Text>;
    if (!diff || diff.state === 'loading') return <Text className={styles.muted}>对比中…</Text>;
    if (diff.state === 'failed') return <ErrorBar message={diff.error} />;
    return <DiffView diff={diff.value} />;
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>{`版本历史 · 当前第 ${currentVersionNo} 版`}</DialogTitle>
          <DialogContent className={styles.body}>
            <div className={styles.versions} role="listbox" aria-label="版本">
              {versions.state === 'loading' && <Text className={styles.muted}>加载版本…</Text>}
              {versions.state === 'failed' && <ErrorBar message={versions.error} />}
              {versions.state === 'ready' &&
                versions.value.map((version) => (
                  <Button
                    key={version.versionNo}
                    role="option"
                    aria-selected={chosen === version.versionNo}
                    appearance="subtle"
                    className={mergeClasses(styles.version, chosen === version.versionNo && styles.chosen)}
                    onClick={() => setChosen(version.versionNo)}
                  >
                    <Text weight="semibold">
                      {versionLabel(version.versionNo)}
                      {version.versionNo === currentVersionNo && '（当前）'}
                    </Text>
                    <Text className={styles.meta}>{`${authorLabel(version.authorKind)} · ${version.changeSummary || '—'}`}</Text>
                    <Text className={styles.meta}>{dateTimeLabel(version.createdAt)}</Text>
                  </Button>
                ))}
            </div>
            <div className={styles.diff} aria-label="差异">
              {right()}
            </div>
          </DialogContent>
          <DialogActions>
            <Button disabled={restoring} onClick={close}>
              关闭
            </Button>
            <Button appearance="primary" disabled={chosen === null || chosen === currentVersionNo || restoring} onClick={() => void restore()}>
              {restoring ? '回滚中…' : '回滚到选中版本'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
