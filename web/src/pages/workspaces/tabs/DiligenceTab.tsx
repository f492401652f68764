import { useCallback, useEffect, useRef, useState } from 'react';
import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { MoreHorizontal, RefreshCw } from 'lucide-react';
import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import {
  ITEM_STATUSES,
  checklistItemOf,
  checklistOf,
  itemDetail,
  matchMessage,
  statusOf,
  type Checklist,
  type ChecklistItem,
} from '../../../features/workspaces/diligence';
import { newUuid } from '../../../platform/newUuid';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { tabStyle } from '../../../shared/controls/tabStyles';
import { toast } from '../../../shared/toast';

const useStyles = makeStyles({
  tab: tabStyle,
  head: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  spacer: { flex: '1 1 0' },
  counts: { display: 'flex', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  list: { display: 'flex', flexDirection: 'column' },
  item: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalS}`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
  },
  no: { width: '28px', flexShrink: 0, color: tokens.colorNeutralForeground3, textAlign: 'end' },
  text: { display: 'flex', flexDirection: 'column', minWidth: 0, flex: '1 1 auto' },
  line: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS, flexWrap: 'wrap' },
  detail: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, overflowWrap: 'anywhere' },
  muted: { color: tokens.colorNeutralForeground3 },
  required: { color: tokens.colorPaletteRedForeground1, fontSize: tokens.fontSizeBase200 },
});

type Busy = 'match' | 'interview-outline' | 'supplement-request' | { item: string } | null;

export interface DiligenceTabProps {
  workspaceId: string;
  readOnly: boolean;
  calls: CloudApi['main']['workspaces']['diligence'];
}

/** 尽调: the checklist, seeded once for a fresh writable workspace, matched against the materials. */
export function DiligenceTab({ workspaceId, readOnly, calls }: DiligenceTabProps) {
  const styles = useStyles();
  const [checklist, setChecklist] = useState<Checklist | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<Busy>(null);
  const live = useRef(true);

  const load = useCallback(
    async (seedWhenEmpty: boolean) => {
      try {
        const loaded = checklistOf(await calls.list(workspaceId));
        if (!live.current) return;
        if (loaded.items.length > 0 || !seedWhenEmpty) {
          setChecklist(loaded);
          setError(null);
          return;
        }
        try {
          const seeded = checklistOf(await calls.init(workspaceId));
          if (live.current) {
            setChecklist(seeded);
            setError(null);
          }
        } catch (failure) {
          if (live.current) setError(userMessage(failure, '初始化清单失败'));
        }
      } catch (failure) {
        if (live.current) setError(userMessage(failure, '尽调清单加载失败'));
      }
    },
    [calls, workspaceId],
  );

  useEffect(() => {
    live.current = true;
    void load(!readOnly);
    return () => {
      live.current = false;
    };
  }, [load, readOnly]);

  const run = async (mark: Busy, fallback: string, work: () => Promise<void>) => {
    setBusy(mark);
    try {
      await work();
    } catch (failure) {
      toast.error(userMessage(failure, fallback));
    } finally {
      if (live.current) setBusy(null);
    }
  };

  const setStatus = (item: ChecklistItem, status: string) =>
    run({ item: item.key }, '更新失败', async () => {
      const changed = checklistItemOf(await calls.update(workspaceId, item.key, { status }));
      setChecklist((current) => current && { ...current, items: current.items.map((entry) => (entry.key === item.key ? changed : entry)) });
      await load(false);
    });

  const match = () =>
    run('match', '匹配失败', async () => {
      const result = await calls.match(workspaceId);
      toast.success(matchMessage(result));
      await load(false);
    });

  const generate = (which: 'interview-outline' | 'supplement-request') =>
    run(which, '生成失败', async () => {
      const body = { idempotencyKey: newUuid() };
      const result = (await (which === 'interview-outline' ? calls.interviewOutline(workspaceId, body) : calls.supplementRequest(workspaceId, body))) as ApiRecord;
      const document = (result.document ?? {}) as ApiRecord;
      const record = (document.document ?? document) as ApiRecord;
      toast.success(`已生成「${typeof record.title === 'string' ? record.title : ''}」，归入案件后可在文书中查看`);
    });

  const anyBusy = busy !== null;
  const items = checklist?.items ?? [];
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">尽调清单</Text>
        <Button size="small" appearance="subtle" icon={<RefreshCw size={14} />} aria-label="刷新" title="刷新" onClick={() => void load(false)} />
        <span className={styles.spacer} />
        {!readOnly && (
          <>
            <Button size="small" disabled={anyBusy} onClick={() => void match()}>
              {busy === 'match' ? '匹配中…' : '按材料自动匹配'}
            </Button>
            <Button size="small" disabled={anyBusy} onClick={() => void generate('interview-outline')}>
              {busy === 'interview-outline' ? '生成中…' : '访谈提纲'}
            </Button>
            <Button size="small" disabled={anyBusy} onClick={() => void generate('supplement-request')}>
              {busy === 'supplement-request' ? '生成中…' : '补充材料清单'}
            </Button>
          </>
        )}
      </div>
      {error && <Text className={styles.muted}>{error}</Text>}
      {checklist === null && !error && <Spinner size="tiny" label="正在加载清单…" labelPosition="after" />}
      {checklist !== null && (
        <div className={styles.counts} aria-label="清单统计">
          {ITEM_STATUSES.map(({ status, label, variant }) => (
            <StatusBadge key={status} variant={variant}>{`${label} ${checklist.counts[status] ?? 0}`}</StatusBadge>
          ))}
        </div>
      )}
      {checklist !== null && items.length === 0 && <Text className={styles.muted}>清单为空</Text>}
      <div className={styles.list} role="list" aria-label="尽调清单">
        {items.map((item) => {
          const look = statusOf(item.status);
          const detail = itemDetail(item);
          const changing = typeof busy === 'object' && busy !== null && busy.item === item.key;
          return (
            <div key={item.key} role="listitem" aria-label={item.label} className={styles.item}>
              <Text className={styles.no}>{item.no}</Text>
              <div className={styles.text}>
                <span className={styles.line}>
                  <Text weight="semibold">{item.label}</Text>
                  {item.required && <Text className={styles.required}>必备</Text>}
                  <StatusBadge variant={look.variant}>{look.label}</StatusBadge>
                </span>
                {detail && <Text className={styles.detail}>{detail}</Text>}
              </div>
              {!readOnly && (
                <Menu positioning="below-end">
                  <MenuTrigger disableButtonEnhancement>
                    <Button size="small" appearance="subtle" icon={<MoreHorizontal size={16} />} aria-label="清单项操作" title="清单项操作" disabled={changing} />
                  </MenuTrigger>
                  <MenuPopover>
                    <MenuList>
                      {ITEM_STATUSES.filter((entry) => entry.status !== item.status).map((entry) => (
                        <MenuItem key={entry.status} onClick={() => void setStatus(item, entry.status)}>
                          {`标为「${entry.label}」`}
                        </MenuItem>
                      ))}
                    </MenuList>
                  </MenuPopover>
                </Menu>
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}
