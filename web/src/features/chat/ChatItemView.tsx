import { Button, Checkbox, MessageBar, MessageBarActions, MessageBarBody, makeStyles, tokens } from '@fluentui/react-components';
import { AnswerBody } from './AnswerBody';
import { AnswerFooter, type AnswerActions } from './AnswerFooter';
import type { DisplayItem } from './displayItems';
import { RetrievalLine, RunTrace } from './RunTrace';
import { TypingText } from './TypingBubble';

const useStyles = makeStyles({
  userRow: { display: 'flex', justifyContent: 'flex-end', alignItems: 'flex-start', gap: '8px' },
  userBubble: {
    maxWidth: '78%',
    padding: '8px 12px',
    borderRadius: '12px 12px 2px 12px',
    backgroundColor: tokens.colorBrandBackground2,
    whiteSpace: 'pre-wrap',
    overflowWrap: 'anywhere',
    lineHeight: '1.7',
  },
  pending: { opacity: 0.75 },
  ai: { maxWidth: '100%', minWidth: 0 },
  typing: {
    display: 'inline-flex',
    flexDirection: 'column',
    gap: '6px',
    padding: '8px 12px',
    borderRadius: '12px 12px 12px 2px',
    backgroundColor: tokens.colorNeutralBackground3,
  },
  srOnly: { position: 'absolute', width: '1px', height: '1px', overflow: 'hidden', clip: 'rect(0 0 0 0)', whiteSpace: 'nowrap' },
});

export interface ChatItemHandlers {
  busy: boolean;
  selecting: boolean;
  selected: boolean;
  onToggleSelect: () => void;
  onRetry: () => void;
  onOpenReferences: (anchor?: string) => void;
  actions?: AnswerActions;
}

const RETRIEVAL_PENDING = new Set([null, 'triage', 'retrieval']);

/** One display item: a question bubble, an answer, the typing bubble or the failure bar. */
export function ChatItemView({ item, handlers }: { item: DisplayItem; handlers: ChatItemHandlers }) {
  const styles = useStyles();
  const sr = (text: string) => <span className={styles.srOnly}>{text}</span>;
  switch (item.kind) {
    case 'user':
      return (
        <div className={styles.userRow} data-item-id={item.id}>
          {handlers.selecting && !item.pending && (
            <Checkbox aria-label="选择这条消息" checked={handlers.selected} onChange={handlers.onToggleSelect} />
          )}
          <div className={item.pending ? `${styles.userBubble} ${styles.pending}` : styles.userBubble}>
            {sr('我：')}
            {item.text}
          </div>
        </div>
      );
    case 'error':
      return (
        <MessageBar intent="error" data-item-id={item.id}>
          <MessageBarBody>{item.text}</MessageBarBody>
          <MessageBarActions>
            <Button size="small" disabled={handlers.busy} onClick={handlers.onRetry}>
              重新发送
            </Button>
          </MessageBarActions>
        </MessageBar>
      );
    case 'typing':
      return (
        <div data-item-id={item.id}>
          {item.trace.stages.length > 0 ? (
            <RunTrace trace={item.trace} sources={item.sources} onOpenReferences={() => handlers.onOpenReferences()} />
          ) : (
            <RetrievalLine sources={item.sources} pending={RETRIEVAL_PENDING.has(item.stage)} onOpenReferences={() => handlers.onOpenReferences()} />
          )}
          <div className={styles.typing}>
            {sr('AI：')}
            <TypingText stage={item.stage} />
          </div>
        </div>
      );
    case 'ai':
      return (
        <article className={styles.ai} data-item-id={item.id} aria-label="AI 回答">
          {sr('AI：')}
          {item.trace && item.trace.stages.length > 0 ? (
            <RunTrace trace={item.trace} sources={item.sources} onOpenReferences={() => handlers.onOpenReferences()} />
          ) : (
            <RetrievalLine sources={item.sources} pending={false} onOpenReferences={() => handlers.onOpenReferences()} />
          )}
          <AnswerBody markdown={item.body} streaming={item.streaming} sources={item.sources} onOpenReferences={handlers.onOpenReferences} />
          {!item.streaming && <AnswerFooter item={item} actions={handlers.actions} />}
        </article>
      );
  }
}
