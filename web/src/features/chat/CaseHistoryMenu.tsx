import { useRef, useState } from 'react';
import { Button, Menu, MenuDivider, MenuItem, MenuItemRadio, MenuList, MenuPopover, MenuTrigger } from '@fluentui/react-components';
import { History, Plus } from 'lucide-react';
import { userMessage } from '../../cloud/userMessage';
import { CASE_HISTORY_SHOWN, loadCaseConversations } from './caseConversations';
import type { ConversationCalls } from './chatController';
import type { ConversationRecord } from './chatModel';
import { RAIL_FAILED } from './conversationRail';

export interface CaseHistoryMenuProps {
  calls: Pick<ConversationCalls, 'list'>;
  matterId: string;
  activeId: string | null;
  onNew: () => void;
  onOpen: (conversation: ConversationRecord) => void;
}

type Listing = { kind: 'loading' } | { kind: 'failed'; message: string } | { kind: 'ready'; records: ConversationRecord[] };

/** 历史会话: the compact case chat's way to a new conversation or one of the case's newest ones, read afresh on each opening. */
export function CaseHistoryMenu({ calls, matterId, activeId, onNew, onOpen }: CaseHistoryMenuProps) {
  const [listing, setListing] = useState<Listing>({ kind: 'loading' });
  // Only the latest opening's answer is shown.
  const opening = useRef(0);

  const load = () => {
    const mine = ++opening.current;
    setListing({ kind: 'loading' });
    loadCaseConversations(calls, matterId).then(
      (records) => mine === opening.current && setListing({ kind: 'ready', records: records.slice(0, CASE_HISTORY_SHOWN) }),
      (error: unknown) => mine === opening.current && setListing({ kind: 'failed', message: userMessage(error, RAIL_FAILED) }),
    );
  };

  return (
    <Menu
      positioning="below-end"
      checkedValues={{ conversation: activeId ? [activeId] : [] }}
      onOpenChange={(_event, data) => {
        if (data.open) load();
      }}
    >
      <MenuTrigger disableButtonEnhancement>
        <Button appearance="subtle" icon={<History size={16} />} title="本案的历史会话">
          历史会话
        </Button>
      </MenuTrigger>
      <MenuPopover>
        <MenuList>
          <MenuItem icon={<Plus size={16} />} onClick={onNew}>
            新建对话
          </MenuItem>
          <MenuDivider />
          {listing.kind === 'loading' && <MenuItem disabled>载入中…</MenuItem>}
          {listing.kind === 'failed' && <MenuItem disabled>{listing.message}</MenuItem>}
          {listing.kind === 'ready' &&
            listing.records.map((record) => (
              <MenuItemRadio key={record.id} name="conversation" value={record.id} onClick={() => onOpen(record)}>
                {record.title || '未命名对话'}
              </MenuItemRadio>
            ))}
        </MenuList>
      </MenuPopover>
    </Menu>
  );
}
