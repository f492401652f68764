import { useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { ApiError } from '@vemo/norvane-api';
import { Copy, NotebookPen, Stamp } from 'lucide-react';
import { userMessage } from '../../cloud/userMessage';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { copyText } from '../../shared/copyText';
import { toast } from '../../shared/toast';
import type { DisplayItem } from './displayItems';

export const ALREADY_ADOPTED = '这条回答已经采纳过了';

const useStyles = makeStyles({
  foot: { display: 'flex', alignItems: 'center', gap: '4px', flexWrap: 'wrap', marginTop: '6px', color: tokens.colorNeutralForeground3 },
  grow: { flexGrow: 1 },
});

export interface AnswerActions {
  adopt: (messageId: string) => Promise<void>;
  note: (messageId: string, text: string) => Promise<void>;
}

/** Under a finished answer: copy, adopt and note (case conversations), time taken and the validation badge. */
export function AnswerFooter({ item, actions }: { item: Extract<DisplayItem, { kind: 'ai' }>; actions?: AnswerActions }) {
  const styles = useStyles();
  const [adopting, setAdopting] = useState(false);
  const [noting, setNoting] = useState(false);
  const messageId = item.messageId;

  const adopt = async () => {
    if (!actions || !messageId || adopting) return;
    setAdopting(true);
    try {
      await actions.adopt(messageId);
      toast.success('已采纳到案情概览');
    } catch (error) {
      if (error instanceof ApiError && error.status === 409) toast.info(ALREADY_ADOPTED);
      else toast.error(userMessage(error, '采纳失败'));
    } finally {
      setAdopting(false);
    }
  };
  const note = async () => {
    if (!actions || !messageId || noting) return;
    setNoting(true);
    try {
      await actions.note(messageId, item.body);
      toast.success('已存为本案便签');
    } catch (error) {
      toast.error(userMessage(error, '保存便签失败'));
    } finally {
      setNoting(false);
    }
  };

  return (
    <div className={styles.foot}>
      <Button size="small" appearance="subtle" icon={<Copy size={14} />} onClick={() => void copyText(item.body, '已复制回答')}>
        复制
      </Button>
      {actions && messageId && (
        <>
          <Button size="small" appearance="subtle" icon={<Stamp size={14} />} title="采纳为本案结论，写入案情概览" disabled={adopting} onClick={() => void adopt()}>
            采纳到概览
          </Button>
          <Button size="small" appearance="subtle" icon={<NotebookPen size={14} />} title="整条回答存为本案便签（备庭包这类要留底的回答）" disabled={noting} onClick={() => void note()}>
            存为便签
          </Button>
        </>
      )}
      <span className={styles.grow} />
      {item.elapsedSec !== null && (
        <Text size={200} title="从发出到回答完成">
          用时 {item.elapsedSec} 秒
        </Text>
      )}
      {item.validation === 'verified' && <StatusBadge variant="good">已核对来源</StatusBadge>}
      {item.validation === 'failed' && <StatusBadge variant="warn">未核验</StatusBadge>}
    </div>
  );
}
