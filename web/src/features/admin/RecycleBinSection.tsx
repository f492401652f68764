import { useCallback, useEffect, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { RetryBar } from '../../shared/controls/RetryBar';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';
import { SettingRow } from '../../shared/controls/SettingRow';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';
import { toast } from '../../shared/toast';

export type BinType = 'matter' | 'workspace' | 'document' | 'material' | 'party';
type BinChoice = 'all' | BinType;

export const BIN_TYPE_LABELS: Readonly<Record<BinType, string>> = {
  matter: '案件',
  workspace: '工作区',
  document: '文书',
  material: '材料',
  party: '当事人',
};

const CHOICES: readonly { key: BinChoice; label: string }[] = [
  { key: 'all', label: '全部' },
  ...(Object.keys(BIN_TYPE_LABELS) as BinType[]).map((key) => ({ key, label: BIN_TYPE_LABELS[key] })),
];

export const BIN_LIMIT = 100;

interface Entry {
  type: string;
  id: string;
  title: string;
  deletedAt: string;
}

function readEntries(records: ApiRecord[]): Entry[] {
  return records.slice(0, BIN_LIMIT).map((r) => ({
    type: String(r.type ?? ''),
    id: String(r.id ?? ''),
    title: typeof r.title === 'string' ? r.title : '',
    deletedAt: String(r.deletedAt ?? ''),
  }));
}

// Deleted firm templates wait in the bin too; they are listed under 全部 only.
const ENTRY_LABELS: Readonly<Record<string, string>> = { ...BIN_TYPE_LABELS, template: '文书模板' };

export function binTypeLabel(type: string): string {
  return Object.hasOwn(ENTRY_LABELS, type) ? ENTRY_LABELS[type] : type;
}

const useStyles = makeStyles({
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '6px' },
  entry: { display: 'flex', alignItems: 'center', gap: '10px', minHeight: '32px' },
  body: { display: 'flex', flexDirection: 'column', flexGrow: 1, minWidth: 0 },
  title: { display: 'flex', alignItems: 'center', gap: '8px', overflowWrap: 'anywhere' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  muted: { color: tokens.colorNeutralForeground3 },
});

type Listing = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; entries: Entry[] };

/** The deleted items of the tenant, by type, each restorable; `onRestored` tells the frame the case list changed. */
export function RecycleBinSection({ api, onRestored }: { api: CloudApi; onRestored: () => void }) {
  const styles = useStyles();
  const [choice, setChoice] = useState<BinChoice>('all');
  const [listing, setListing] = useState<Listing>({ state: 'loading' });
  const [restoring, setRestoring] = useState<ReadonlySet<string>>(new Set());

  const load = useCallback(async () => {
    setListing({ state: 'loading' });
    try {
      const records = await api.main.recycleBin.list(choice === 'all' ? { limit: BIN_LIMIT } : { limit: BIN_LIMIT, type: choice });
      setListing({ state: 'loaded', entries: readEntries(records as ApiRecord[]) });
    } catch (error) {
      setListing({ state: 'failed', message: userMessage(error, '回收站加载失败') });
    }
  }, [api, choice]);
  useEffect(() => {
    void load();
  }, [load]);

  const restore = async (entry: Entry) => {
    const key = `${entry.type}:${entry.id}`;
    setRestoring((current) => new Set(current).add(key));
    try {
      await api.main.recycleBin.restore(entry.type, entry.id);
      setListing((current) => (current.state === 'loaded' ? { ...current, entries: current.entries.filter((e) => e !== entry) } : current));
      toast.success(`已恢复${binTypeLabel(entry.type)}「${entry.title || '（无标题）'}」`);
      onRestored();
    } catch (error) {
      toast.error(userMessage(error, '恢复失败'));
    } finally {
      setRestoring((current) => {
        const next = new Set(current);
        next.delete(key);
        return next;
      });
    }
  };

  return (
    <>
      <SettingRow
        title="类型"
        description="删除的内容保留在回收站，恢复后回到原来的案件或工作区"
        control={<SegmentedChoice ariaLabel="回收站类型" options={CHOICES} value={choice} onChange={setChoice} />}
      />
      <SettingRow title="已删除">
        {listing.state === 'loading' ? (
          <Text className={styles.muted}>正在加载…</Text>
        ) : listing.state === 'failed' ? (
          <RetryBar message={listing.message} onRetry={() => void load()} />
        ) : listing.entries.length === 0 ? (
          <Text className={styles.muted}>回收站是空的</Text>
        ) : (
          <ul className={styles.list} aria-label="已删除">
            {listing.entries.map((entry) => (
              <li key={`${entry.type}:${entry.id}`} className={styles.entry}>
                <div className={styles.body}>
                  <span className={styles.title}>
                    <StatusBadge variant="ghost">{binTypeLabel(entry.type)}</StatusBadge>
                    <Text>{entry.title || '（无标题）'}</Text>
                  </span>
                  <Text className={styles.meta}>{`删除于 ${dateTimeLabel(entry.deletedAt)}`}</Text>
                </div>
                <Button disabled={restoring.has(`${entry.type}:${entry.id}`)} onClick={() => void restore(entry)}>
                  恢复
                </Button>
              </li>
            ))}
          </ul>
        )}
      </SettingRow>
    </>
  );
}
