import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { BookOpen, FolderInput, X } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import type { ChatImport } from '../../shared/chatImport';
import { createStore, useStore } from '../../shared/store';
import type { DictationHook } from '../../shared/voice/dictation';
import { MAX_REFERENCES, REFERENCES_FULL, type ReferenceItem, type ReferenceSet } from '../../shared/referenceSet';
import { toast } from '../../shared/toast';
import { createUploader } from '../../shared/upload/uploads';
import { pageFormatTable } from '../../shared/upload/formatTable';
import type { AnswerActions } from './AnswerFooter';
import { createChatController } from './chatController';
import type { ConversationRecord } from './chatModel';
import { ChatItemView } from './ChatItemView';
import { Composer } from './Composer';
import { displayItems } from './displayItems';
import { ReferencesDrawer } from './ReferencesDrawer';
import { TurnRail } from './TurnRail';
import { turnsOf } from './turnRail';
import { useFollowBottom } from './useFollowBottom';
import { useReferencesDrawer } from './useReferencesDrawer';

const useStyles = makeStyles({
  stage: { display: 'flex', flexDirection: 'column', height: '100%', minWidth: 0, minHeight: 0 },
  head: {
    display: 'flex',
    alignItems: 'center',
    gap: '8px',
    padding: '12px 16px',
    borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
    // The title gives way; the header's buttons keep their labels on one line.
    '& > button': { flexShrink: 0, whiteSpace: 'nowrap' },
  },
  titles: { flexGrow: 1, display: 'flex', flexDirection: 'column', minWidth: 0 },
  title: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  sub: { color: tokens.colorNeutralForeground3 },
  body: { flexGrow: 1, display: 'flex', minHeight: 0, position: 'relative' },
  column: { flexGrow: 1, display: 'flex', flexDirection: 'column', minWidth: 0, minHeight: 0 },
  list: { flexGrow: 1, overflowY: 'auto', padding: '16px 20px', display: 'flex', flexDirection: 'column', gap: '14px' },
  empty: { margin: 'auto', textAlign: 'center', display: 'flex', flexDirection: 'column', gap: '8px', color: tokens.colorNeutralForeground3 },
  followUps: { display: 'flex', flexWrap: 'wrap', gap: '6px' },
  selectBar: { display: 'flex', alignItems: 'center', gap: '8px', padding: '8px 16px', borderTop: `1px solid ${tokens.colorNeutralStroke2}` },
  grow: { flexGrow: 1 },
});

export interface ChatStageProps {
  api: CloudApi;
  conversationId: string | null;
  /** The case of the conversation (or of the new one); null for a general conversation. */
  caseId: string | null;
  caseName: string | null;
  title: string;
  onConversation: (conversation: ConversationRecord) => void;
  /** 升级为案件: offered only where the host can take the chosen messages. */
  onImport?: (handOver: ChatImport) => void;
  /** The composer's "语音输入". */
  dictate?: DictationHook;
  /** The case's key references, sent with every question (case chat only). */
  references?: ReferenceSet;
  /** A prompt for the composer: each larger `n` replaces the draft and focuses the field. */
  preset?: { n: number; text: string };
  /** The case's materials the composer's "引用案卷材料" offers (case chat with a reference set only). */
  materials?: readonly ReferenceItem[];
  /** The compact case chat's "历史会话", in the header. */
  historyMenu?: ReactNode;
}

/** One conversation: its messages and run, the composer, the references drawer and the turn rail. */
export function ChatStage({ api, conversationId, caseId, caseName, title, onConversation, onImport, dictate, references, preset, materials, historyMenu }: ChatStageProps) {
  const styles = useStyles();
  const [chat] = useState(() => createChatController({ calls: api.ai.conversations, conversationId, caseId, onConversation }));
  const state = useStore(chat.state, (s) => s);
  const items = useMemo(() => displayItems(state), [state]);
  const [noReferences] = useState(() => createStore<ReferenceItem[]>([]));
  const referenced = useStore(references?.items ?? noReferences, (s) => s);
  const referenceIds = useMemo(() => referenced.map((item) => item.fileId), [referenced]);
  const drawer = useReferencesDrawer(items);
  const listRef = useRef<HTMLDivElement>(null);
  const busy = state.active !== null;
  const last = items.at(-1);
  useFollowBottom(listRef, items, last?.kind === 'user');

  useEffect(() => {
    void chat.open();
    void pageFormatTable().load(api.main.files);
    return () => chat.dispose();
  }, [chat, api]);

  const upload = useMemo(() => {
    const uploader = createUploader(api.main.files);
    return (file: File) => uploader.uploadFile(file, file.name).then((record) => record.id);
  }, [api]);

  const cid = state.conversationId;
  const actions = useMemo<AnswerActions | undefined>(
    () =>
      caseId && cid
        ? {
            adopt: (messageId) => api.main.overview.conclusions.adopt(caseId, { conversationId: cid, messageId }),
            note: async (messageId, text) => {
              await api.main.container({ kind: 'matter', id: caseId }).notes.create({ text, sourceRef: { kind: 'chat', id: cid, anchor: messageId } });
            },
          }
        : undefined,
    [api, caseId, cid],
  );

  const hasUserMessage = state.history.some((m) => m.role === 'user');
  const canOfferImport = onImport && cid && !caseId && hasUserMessage && !state.selecting;
  const showFollowUps = last?.kind === 'ai' && !last.streaming && !state.selecting && last.questions.length > 0;
  const composerDisabled = state.histLoading || state.histError !== null || state.selecting;

  return (
    <section className={styles.stage} aria-label={title}>
      <header className={styles.head}>
        <div className={styles.titles}>
          <Text as="h2" size={500} weight="semibold" className={styles.title}>
            {title}
          </Text>
          {caseId && cid && <Text size={200} className={styles.sub}>{`围绕「${caseName ?? '案件'}」提问`}</Text>}
        </div>
        {historyMenu}
        {canOfferImport && (
          <Button appearance="subtle" icon={<FolderInput size={16} />} onClick={chat.startSelecting}>
            升级为案件
          </Button>
        )}
        <Button
          appearance="subtle"
          icon={<BookOpen size={16} />}
          title={`${drawer.open ? '收起参考资料' : '展开参考资料'}（⌘⇧R）`}
          disabled={!drawer.open && drawer.sources.length === 0}
          onClick={drawer.toggle}
        >
          {drawer.open ? '收起参考资料' : '展开参考资料'}
        </Button>
      </header>
      <div className={styles.body}>
        <div className={styles.column}>
          <div className={styles.list} ref={listRef} role="log" aria-label="对话内容">
            {state.histLoading && <Spinner size="small" label="载入历史对话…" />}
            {state.histError && (
              <div className={styles.empty} role="alert">
                <Text>{state.histError}</Text>
                <Button onClick={() => void chat.reloadHistory()}>重新载入</Button>
              </div>
            )}
            {!state.histLoading && !state.histError && items.length === 0 && (
              <div className={styles.empty}>
                <Text size={500} weight="semibold">
                  有什么可以帮你？
                </Text>
                <Text>围绕案件的事实、争点、程序问题提问，回答会引用法条来源供核对。</Text>
              </div>
            )}
            {items.map((item) => (
              <ChatItemView
                key={item.id}
                item={item}
                handlers={{
                  busy,
                  selecting: state.selecting,
                  selected: state.selectedIds.includes(item.id),
                  onToggleSelect: () => chat.toggleSelect(item.id),
                  onRetry: () => void chat.retry(),
                  onOpenReferences: (anchor) => drawer.openFor(item.id, anchor),
                  actions,
                }}
              />
            ))}
            {showFollowUps && (
              <div className={styles.followUps} aria-label="追问建议">
                {last.questions.map((q) => (
                  <Button key={q} size="small" shape="circular" disabled={busy} onClick={() => void chat.send(q, [])}>
                    {q}
                  </Button>
                ))}
              </div>
            )}
          </div>
          {state.selecting && onImport && cid ? (
            <div className={styles.selectBar}>
              <Button onClick={chat.cancelSelecting}>取消</Button>
              <Text className={styles.grow}>{state.selectedIds.length > 0 ? `已选 ${state.selectedIds.length} 条` : '点选要导入的消息'}</Text>
              <Button
                appearance="primary"
                disabled={state.selectedIds.length === 0}
                onClick={() => {
                  const selections = chat.selections();
                  chat.cancelSelecting();
                  onImport({ conversationId: cid, selections });
                }}
              >
                创建案件并导入
              </Button>
            </div>
          ) : (
            <>
              {references && referenced.length > 0 && (
                <div className={styles.selectBar} aria-label="重点参考">
                  <Text weight="semibold">重点参考</Text>
                  <Text className={styles.sub}>{`${referenced.length}/${MAX_REFERENCES}`}</Text>
                  {referenced.map((item) => (
                    <Button key={item.fileId} size="small" icon={<X size={12} />} iconPosition="after" aria-label={`移除 ${item.title}`} onClick={() => references.remove(item.fileId)}>
                      {item.title}
                    </Button>
                  ))}
                  <Button size="small" appearance="subtle" onClick={references.clear}>
                    清空
                  </Button>
                </div>
              )}
              <Composer
                disabled={composerDisabled}
                busy={busy}
                onSend={(text, fileIds) => void chat.send(text, fileIds)}
                onStop={() => void chat.stop()}
                upload={upload}
                dictate={dictate}
                referenceIds={referenceIds}
                preset={preset}
                materials={references ? materials : undefined}
                onReference={
                  references
                    ? (item) => {
                        if (!references.add(item)) toast.warn(REFERENCES_FULL);
                      }
                    : undefined
                }
              />
            </>
          )}
        </div>
        <TurnRail turns={turnsOf(items)} listRef={listRef} />
        {drawer.open && <ReferencesDrawer sources={drawer.sources} focus={drawer.focus} onClose={drawer.close} />}
      </div>
    </section>
  );
}
