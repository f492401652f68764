import { useCallback, useEffect, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { SettingRow } from '../../shared/controls/SettingRow';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';
import { FeedbackDialog } from './FeedbackDialog';
import { categoryLabel, feedbackStatus } from './feedback';

const useStyles = makeStyles({
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '8px' },
  entry: { display: 'flex', alignItems: 'flex-start', gap: '10px' },
  body: { display: 'flex', flexDirection: 'column', gap: '2px', flexGrow: 1, minWidth: 0 },
  line: { display: 'flex', gap: '8px', alignItems: 'baseline' },
  text: { overflowWrap: 'anywhere', whiteSpace: 'pre-wrap' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  muted: { color: tokens.colorNeutralForeground3 },
});

type Listing = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; records: ApiRecord[] };

/** Writing feedback, and the user's own feedback with the platform's answer and status. */
export function FeedbackRows({ api }: { api: CloudApi }) {
  const styles = useStyles();
  const [open, setOpen] = useState(false);
  const [listing, setListing] = useState<Listing>({ state: 'loading' });

  const load = useCallback(async () => {
    try {
      const page = await api.main.feedback.listMine({ current: 1, pageSize: 50 });
      setListing({ state: 'loaded', records: page.records ?? [] });
    } catch (error) {
      setListing({ state: 'failed', message: userMessage(error, '反馈记录加载失败') });
    }
  }, [api]);
  useEffect(() => {
    void load();
  }, [load]);

  return (
    <>
      <SettingRow
        title="提交反馈"
        description="问题、建议或内容纠错；平台分诊后会在这里显示处理状态"
        control={<Button onClick={() => setOpen(true)}>写反馈…</Button>}
      />
      <SettingRow title="我的反馈">
        {listing.state === 'loading' ? (
          <Text className={styles.muted}>正在加载…</Text>
        ) : listing.state === 'failed' ? (
          <Text className={styles.muted}>{listing.message}</Text>
        ) : listing.records.length === 0 ? (
          <Text className={styles.muted}>还没有提交过反馈</Text>
        ) : (
          <ul className={styles.list} aria-label="我的反馈">
            {listing.records.map((record) => {
              const status = feedbackStatus(record.status);
              const note = typeof record.triageNote === 'string' && record.triageNote ? record.triageNote : null;
              return (
                <li key={String(record.id)} className={styles.entry}>
                  <div className={styles.body}>
                    <div className={styles.line}>
                      <StatusBadge variant="ghost">{categoryLabel(record.category)}</StatusBadge>
                      <Text className={styles.text}>{String(record.text ?? '')}</Text>
                    </div>
                    <Text className={styles.meta}>
                      {dateTimeLabel(String(record.createdAt ?? ''))}
                      {note && ` · 回复：${note}`}
                    </Text>
                  </div>
                  <StatusBadge variant={status.variant}>{status.label}</StatusBadge>
                </li>
              );
            })}
          </ul>
        )}
      </SettingRow>
      <FeedbackDialog api={api} open={open} pageRef="settings" onClose={() => setOpen(false)} onSubmitted={() => void load()} />
    </>
  );
}
