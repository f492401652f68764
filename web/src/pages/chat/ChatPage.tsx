import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { ChatStage } from '../../features/chat/ChatStage';
import { readDetail, type ConversationRecord } from '../../features/chat/chatModel';
import { ConversationList } from '../../features/chat/ConversationList';
import { createConversationRail } from '../../features/chat/conversationRail';
import { stageTitle, useChatPane } from '../../features/chat/useChatPane';
import { useSessionServices } from '../../features/session/sessionServices';
import { useChatDictation } from '../../features/voice/useDictation';
import { PanePortal } from '../../frame/PanePortal';
import { useStore } from '../../shared/store';
import type { PageProps } from '../../frame/pageProps';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', height: '100%', minWidth: 0, minHeight: 0 },
  head: { display: 'flex', alignItems: 'baseline', gap: '8px', padding: '14px 16px 0' },
  count: { color: tokens.colorNeutralForeground3 },
  stage: { flexGrow: 1, minHeight: 0 },
});

/** The chat view: "最近会话" in the side pane and one conversation on the stage. */
export function ChatPage({ title, frame }: PageProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const calls = api.ai.conversations;
  const [rail] = useState(() => createConversationRail(calls));
  const total = useStore(rail.state, (s) => s.total);
  const cases = useStore(frame.snapshot.state, (s) => s.snapshot.cases);
  const focus = useStore(frame.state, (s) => s.signals.conversation);
  // A conversation sent before this page mounted opens too; once acted on, the signal is consumed.
  const seenFocus = useRef(-1);
  const { pane, newDraft, open, learn } = useChatPane();

  const caseName = useCallback((matterId: string) => cases.find((c) => c.matterId === matterId)?.name ?? null, [cases]);

  useEffect(() => {
    void rail.load(1);
  }, [rail]);

  useEffect(() => {
    if (focus.n <= seenFocus.current || !focus.value) return;
    seenFocus.current = focus.n;
    const id = focus.value;
    frame.consumeSignal('conversation');
    const known = rail.state.get().records.find((r) => r.id === id);
    if (known) open(known);
    else
      calls.get(id).then(
        (detail) => open(readDetail(detail).conversation),
        () => {},
      );
  }, [focus, rail, calls, open, frame]);

  // Every created or refreshed conversation: the rail learns it, and a draft that was just created becomes it.
  const onConversation = useCallback(
    (key: string, record: ConversationRecord) => {
      rail.upsert(record);
      learn(key, record);
    },
    [rail, learn],
  );

  const conversation = pane.conversation;
  const caseId = conversation?.matterId ?? null;
  const stageCaseName = useMemo(() => (caseId ? caseName(caseId) : null), [caseId, caseName]);

  return (
    <>
      <PanePortal>
        <ConversationList
          rail={rail}
          calls={calls}
          activeId={conversation?.id ?? null}
          caseName={caseName}
          onOpen={open}
          onNew={newDraft}
          onDeleted={(ids) => conversation && ids.includes(conversation.id) && newDraft()}
        />
      </PanePortal>
      <section className={styles.page} aria-label={title}>
        <div className={styles.head}>
          <Text as="h1" size={400} weight="semibold">
            AI问答
          </Text>
          <Text size={200} className={styles.count}>
            {total}
          </Text>
        </div>
        <div className={styles.stage}>
          <ChatStage
            key={pane.key}
            api={api}
            conversationId={conversation?.id ?? null}
            caseId={caseId}
            caseName={stageCaseName}
            title={stageTitle(conversation, null)}
            onConversation={(record) => onConversation(pane.key, record)}
            onImport={frame.importChat}
            dictate={useChatDictation}
          />
        </div>
      </section>
    </>
  );
}
