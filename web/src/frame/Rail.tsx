import {
  Button,
  Menu,
  MenuDivider,
  MenuItem,
  MenuList,
  MenuPopover,
  MenuTrigger,
  Text,
  Tooltip,
  makeStyles,
  mergeClasses,
  tokens,
} from '@fluentui/react-components';
import {
  BookOpen,
  Briefcase,
  CalendarDays,
  Download,
  FolderInput,
  FolderKanban,
  LayoutDashboard,
  MessagesSquare,
  Mic,
  Search,
  Wrench,
  type LucideIcon,
} from 'lucide-react';
import type { ReactNode } from 'react';
import { displayName } from '../features/session/account';
import { useProfile, useSession, useTenantName } from '../features/session/useAccount';
import { downloadPercent, type UpdateState, type UpdateStore } from '../features/update/updateStore';
import { useRailButtonStyles } from '../shared/controls/railButtonStyles';
import { useStore } from '../shared/store';
import { RAIL_LABELS, RAIL_VIEWS, type RailView } from './navigation';

const VIEW_ICONS: Record<RailView, LucideIcon> = {
  workbench: LayoutDashboard,
  chat: MessagesSquare,
  cases: Briefcase,
  workspaces: FolderKanban,
  schedule: CalendarDays,
  tools: Wrench,
  import: FolderInput,
  recording: Mic,
  statutes: BookOpen,
};

const useStyles = makeStyles({
  rail: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    gap: '4px',
    height: '100%',
    boxSizing: 'border-box',
    paddingBottom: '12px',
    backgroundColor: tokens.colorNeutralBackground3,
    overflowY: 'auto',
    overflowX: 'hidden',
  },
  drag: { alignSelf: 'stretch', height: '16px', flexShrink: 0 },
  views: { display: 'flex', flexDirection: 'column', gap: '2px', alignItems: 'center', margin: 0, padding: 0, listStyle: 'none' },
  current: {
    backgroundColor: tokens.colorBrandBackground2,
    color: tokens.colorBrandForeground1,
    fontWeight: tokens.fontWeightSemibold,
  },
  badge: { backgroundColor: tokens.colorBrandBackground },
  spacer: { flexGrow: 1 },
  avatar: {
    width: '36px',
    height: '36px',
    minWidth: '36px',
    borderRadius: '50%',
    padding: 0,
    fontWeight: tokens.fontWeightSemibold,
  },
  head: { display: 'flex', gap: '10px', alignItems: 'center', padding: '8px 10px', maxWidth: '260px' },
  headText: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  ellipsis: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
});

export function caseBadge(count: number): string | null {
  if (count <= 0) return null;
  return count > 99 ? '99+' : String(count);
}

/** The first character of the name (or e-mail), upper-cased; "维" with neither. */
export function avatarLetter(name: string | null, email: string | null): string {
  const source = name?.trim() || email?.trim() || '';
  return source ? [...source][0].toUpperCase() : '维';
}

export function updateButtonTexts(update: UpdateState): { label: string; tooltip: string } {
  const percent = downloadPercent(update);
  if (update.phase === 'downloading') {
    return {
      label: percent === null ? '下载中' : `${percent}%`,
      tooltip: `正在下载 v${update.version ?? ''}${percent === null ? '' : ` · ${percent}%`}`,
    };
  }
  return { label: '更新', tooltip: `更新到 v${update.version ?? ''} 并重新打开` };
}

function UpdateButton({ update }: { update: UpdateStore }) {
  const rail = useRailButtonStyles();
  const state = useStore(update.state, (s) => s);
  if (state.phase !== 'available' && state.phase !== 'downloading' && state.phase !== 'ready') return null;
  const { label, tooltip } = updateButtonTexts(state);
  return (
    <Tooltip content={tooltip} relationship="label" positioning="after">
      <Button
        appearance="subtle"
        className={rail.button}
        icon={<Download size={18} />}
        disabled={state.phase === 'downloading'}
        onClick={() => void update.updateNow()}
      >
        {label}
      </Button>
    </Tooltip>
  );
}

interface AccountMenuProps {
  signingOut: boolean;
  onSettings: () => void;
  onFeedback: () => void;
  onSignOut: () => void;
}

function AccountMenu({ signingOut, onSettings, onFeedback, onSignOut }: AccountMenuProps) {
  const styles = useStyles();
  const { email, tenantId } = useSession();
  const profile = useProfile();
  const tenantName = useTenantName();
  const profileName = profile?.profile?.name?.trim() || null;
  const name = displayName(profile?.profile, email) ?? email ?? '未登录';
  const firm = profile?.profile?.firm?.trim() || (tenantId ? (tenantName ?? '—') : '未加入律所');
  const letter = avatarLetter(profileName, email);
  const avatar = (
    <span aria-hidden className={styles.avatar} style={{ display: 'inline-flex', alignItems: 'center', justifyContent: 'center', background: tokens.colorBrandBackground2 }}>
      {letter}
    </span>
  );
  return (
    <Menu positioning="after-bottom">
      <MenuTrigger disableButtonEnhancement>
        <Tooltip content={email ?? '账号'} relationship="description" positioning="after">
          <Button appearance="subtle" className={styles.avatar} aria-label="账号菜单">
            {letter}
          </Button>
        </Tooltip>
      </MenuTrigger>
      <MenuPopover>
        <div className={styles.head}>
          {avatar}
          <div className={styles.headText}>
            <Text weight="bold" className={styles.ellipsis}>
              {name}
            </Text>
            <Text size={200} className={styles.ellipsis}>
              {profileName && email ? `${email} · ` : ''}
              {firm}
            </Text>
          </div>
        </div>
        <MenuDivider />
        <MenuList>
          <MenuItem secondaryContent="⌘," onClick={onSettings}>
            设置…
          </MenuItem>
          <MenuItem onClick={onFeedback}>反馈…</MenuItem>
          <MenuItem disabled={signingOut} onClick={onSignOut}>
            {signingOut ? '正在退出…' : '退出登录'}
          </MenuItem>
        </MenuList>
      </MenuPopover>
    </Menu>
  );
}

export interface RailProps extends AccountMenuProps {
  view: RailView;
  caseCount: number;
  update: UpdateStore;
  notifications?: ReactNode;
  onNavigate: (view: RailView) => void;
  onSearch: () => void;
}

/** The column at the window's left edge: search, the nine views, update, notifications and the account. */
export function Rail({ view, caseCount, update, notifications, onNavigate, onSearch, ...account }: RailProps) {
  const styles = useStyles();
  const rail = useRailButtonStyles();
  const badge = caseBadge(caseCount);
  return (
    <nav className={`app-rail ${styles.rail}`} aria-label="主导航">
      <div className={styles.drag} data-vemo-drag-region aria-hidden />
      <Tooltip content="搜索案件、页面和操作（⌘K）" relationship="description" positioning="after">
        <Button appearance="subtle" className={rail.button} icon={<Search size={18} />} onClick={onSearch}>
          搜索
        </Button>
      </Tooltip>
      <ul className={styles.views}>
        {RAIL_VIEWS.map((key) => {
          const Icon = VIEW_ICONS[key];
          const current = key === view;
          return (
            <li key={key}>
              <Button
                appearance="subtle"
                className={mergeClasses(rail.button, current && styles.current)}
                icon={<Icon size={18} />}
                aria-current={current ? 'page' : undefined}
                onClick={() => onNavigate(key)}
              >
                {RAIL_LABELS[key]}
                {key === 'cases' && badge && (
                  <span className={mergeClasses(rail.badge, styles.badge)}>
                    {badge}
                  </span>
                )}
              </Button>
            </li>
          );
        })}
      </ul>
      <div className={styles.spacer} />
      <UpdateButton update={update} />
      {notifications}
      <AccountMenu {...account} />
    </nav>
  );
}
