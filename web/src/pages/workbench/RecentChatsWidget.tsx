import { AlertCircle, MessageSquareText } from 'lucide-react';
import type { ApiRecord } from '@vemo/norvane-api';
import { dateTimeLabel } from '../../shared/dates';
import { useRowStyles } from './rowStyles';
import type { WidgetLoad } from './useWidgetLoad';
import { WidgetFrame, WidgetState } from './WidgetFrame';

export interface ChatList {
  records: ApiRecord[];
  total: number | null;
}

const SHOWN = 4;
const text = (value: unknown) => (typeof value === 'string' ? value : '');

export interface RecentChatsWidgetProps {
  load: WidgetLoad<ChatList>;
  caseTitle: (matterId: string) => string | null;
  onOpen: (conversationId: string) => void;
  onAll: () => void;
  onNew: () => void;
}

/** 最近问答: the four conversations updated last. */
export function RecentChatsWidget({ load, caseTitle, onOpen, onAll, onNew }: RecentChatsWidgetProps) {
  const styles = useRowStyles();
  const shown = [...(load.data?.records ?? [])].sort((a, b) => text(b.updatedAt).localeCompare(text(a.updatedAt))).slice(0, SHOWN);
  let body;
  if (load.error) body = <WidgetState icon={<AlertCircle size={16} />} text={load.error} action={{ label: '重试', onClick: load.retry }} />;
  else if (load.data === null) body = <WidgetState icon={<MessageSquareText size={16} />} text="正在加载…" />;
  else if (shown.length === 0)
    body = (
      <WidgetState
        icon={<MessageSquareText size={16} />}
        text="还没有问答。围绕案件的事实、争点、程序问题提问，回答会附法条与来源。"
        action={{ label: '新问答', onClick: onNew }}
      />
    );
  else
    body = (
      <div className={styles.list}>
        {shown.map((record) => {
          const matterId = text(record.matterId);
          const where = matterId ? (caseTitle(matterId) ?? '案件') : '通用问答';
          return (
            <button key={text(record.id)} type="button" className={`${styles.row} ${styles.clickable}`} onClick={() => onOpen(text(record.id))}>
              <span className={styles.icon}>
                <MessageSquareText size={16} />
              </span>
              <span className={styles.text}>
                <span className={styles.title}>{text(record.title) || '未命名会话'}</span>
                <span className={styles.sub}>{`${where} · ${dateTimeLabel(text(record.updatedAt))}`}</span>
              </span>
            </button>
          );
        })}
      </div>
    );
  return (
    <WidgetFrame title="最近问答" span={4} action={{ label: '全部问答', onClick: onAll }}>
      {body}
    </WidgetFrame>
  );
}
