import { useCallback, useEffect, useRef, useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Input,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import type { CloudApi, Invitation, Member, Tenant, TenantRole } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { RetryBar } from '../../shared/controls/RetryBar';
import { SettingRow } from '../../shared/controls/SettingRow';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';
import { toast } from '../../shared/toast';
import { MAX_TEAM_NAME, ROLE_LABELS, TENANT_TYPE_LABELS, canManage, looksLikeEmail, memberControls, sameEmail, teamVisibility } from './teamRules';

const useStyles = makeStyles({
  inline: { display: 'flex', gap: '8px', alignItems: 'center' },
  grow: { flexGrow: 1 },
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '6px' },
  entry: { display: 'flex', alignItems: 'center', gap: '10px', minHeight: '32px' },
  who: { display: 'flex', flexDirection: 'column', flexGrow: 1, minWidth: 0 },
  email: { display: 'flex', alignItems: 'center', gap: '6px', overflowWrap: 'anywhere' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  muted: { color: tokens.colorNeutralForeground3 },
  role: { minWidth: '110px' },
  danger: {
    backgroundColor: tokens.colorPaletteRedBackground3,
    ':hover': { backgroundColor: tokens.colorPaletteRedForeground1 },
    ':hover:active': { backgroundColor: tokens.colorPaletteRedForeground1 },
  },
});

interface TeamView {
  tenant: Tenant;
  role: TenantRole | null;
  members: (Member & { userId: string; email: string; createdAt?: string })[];
  total: number;
  invitations: Invitation[];
}

const ROLE_CHOICES = [
  { value: 'admin', label: ROLE_LABELS.admin },
  { value: 'member', label: ROLE_LABELS.member },
];

async function loadTeam(api: CloudApi, tenantId: string): Promise<TeamView> {
  const [tenant, access, members] = await Promise.all([
    api.iam.tenants.get(tenantId),
    api.iam.tenantAccess(tenantId),
    api.iam.tenants.listMembers(tenantId, { current: 1, pageSize: 100 }),
  ]);
  const role = access?.role ?? null;
  const invitations =
    canManage(role) && tenant.type !== 'personal'
      ? (await api.iam.tenants.listInvitations(tenantId, { current: 1, pageSize: 100 })).records.filter((i) => i.status === 'pending')
      : [];
  return { tenant, role, members: members.records as TeamView['members'], total: members.total, invitations };
}

function RemoveDialog({ email, busy, onConfirm, onCancel }: { email: string | null; busy: boolean; onConfirm: () => void; onCancel: () => void }) {
  const styles = useStyles();
  const confirm = useRef<HTMLButtonElement>(null);
  const open = email !== null;
  // The danger button takes the focus: the one step the dialog is there for. The dialog focuses its first
  // control once opened, after this component's effects, so the focus moves on the next turn.
  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(() => confirm.current?.focus(), 0);
    return () => clearTimeout(timer);
  }, [open]);
  return (
    <Dialog
      open={open}
      modalType="alert"
      onOpenChange={(_e, data) => {
        if (!data.open && !busy) onCancel();
      }}
    >
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{`移除「${email ?? ''}」？`}</DialogTitle>
          <DialogContent>移除后对方立即失去本团队案件、材料与文书的访问；需要时可重新邀请。</DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={onCancel}>
              取消
            </Button>
            <Button ref={confirm} appearance="primary" className={styles.danger} disabled={busy} onClick={onConfirm}>
              {busy ? '移除中…' : '移除'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}

export interface TeamSectionProps {
  api: CloudApi;
  tenantId: string | null;
  email: string | null;
}

/** The tenant's name, members and roles, invitations, and a new team from a personal space. */
export function TeamSection({ api, tenantId, email }: TeamSectionProps) {
  const styles = useStyles();
  const [view, setView] = useState<TeamView | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [name, setName] = useState('');
  const [newTeam, setNewTeam] = useState('');
  const [invitee, setInvitee] = useState('');
  const [busyRows, setBusyRows] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState<'rename' | 'create' | 'invite' | null>(null);
  const [removing, setRemoving] = useState<{ userId: string; email: string } | null>(null);
  const [removeBusy, setRemoveBusy] = useState(false);

  const load = useCallback(async () => {
    if (!tenantId) return;
    setLoadError(null);
    try {
      const next = await loadTeam(api, tenantId);
      setView(next);
      setName(next.tenant.name);
    } catch (error) {
      setLoadError(userMessage(error, '团队信息加载失败'));
    }
  }, [api, tenantId]);
  useEffect(() => {
    void load();
  }, [load]);

  if (!tenantId) return <SettingRow title="团队" description="未加入律所，登录后再看" />;
  if (!view) {
    return loadError ? <RetryBar message={loadError} onRetry={() => void load()} /> : <SettingRow title="团队" description="正在加载…" />;
  }

  const { tenant, role } = view;
  const shown = teamVisibility(role, tenant.type);
  const manager = canManage(role);

  // One call at a time per row: its controls wait, success reads the team again.
  const rowCall = async (key: string, work: () => Promise<unknown>, failure: string) => {
    setBusyRows((current) => new Set(current).add(key));
    try {
      await work();
      await load();
    } catch (error) {
      toast.error(userMessage(error, failure));
    } finally {
      setBusyRows((current) => {
        const next = new Set(current);
        next.delete(key);
        return next;
      });
    }
  };

  const rename = async () => {
    const trimmed = name.trim();
    setBusy('rename');
    try {
      const answer = (await api.iam.tenants.rename(tenantId, trimmed)) as unknown as Partial<Tenant> | undefined;
      const saved = typeof answer?.name === 'string' ? answer.name : trimmed;
      setView({ ...view, tenant: { ...tenant, name: saved } });
      setName(saved);
      toast.success('团队名已更新');
    } catch (error) {
      toast.error(userMessage(error, '改名失败'));
    } finally {
      setBusy(null);
    }
  };

  const create = async () => {
    const trimmed = newTeam.trim();
    setBusy('create');
    try {
      await api.iam.tenants.create(trimmed);
      toast.success(`已创建团队「${trimmed}」，可在「账号 › 所在律所」切换过去`);
      setNewTeam('');
      await load();
    } catch (error) {
      toast.error(userMessage(error, '创建团队失败'));
    } finally {
      setBusy(null);
    }
  };

  const invite = async () => {
    const address = invitee.trim();
    setBusy('invite');
    try {
      const sent = (await api.iam.tenants.invite(tenantId, address)) as unknown as Invitation | undefined;
      if (sent && typeof sent === 'object') setView({ ...view, invitations: [sent, ...view.invitations] });
      setInvitee('');
      toast.success(`邀请已发到 ${address}`);
    } catch (error) {
      toast.error(userMessage(error, '邀请失败'));
    } finally {
      setBusy(null);
    }
  };

  const confirmRemove = async () => {
    if (!removing) return;
    setRemoveBusy(true);
    await rowCall(`member:${removing.userId}`, () => api.iam.tenants.removeMember(tenantId, removing.userId), '移除成员失败');
    setRemoveBusy(false);
    setRemoving(null);
  };

  return (
    <>
      <SettingRow
        title="团队名称"
        description={`${TENANT_TYPE_LABELS[tenant.type] ?? tenant.type} · 你的角色：${role ? ROLE_LABELS[role] : '—'}`}
        control={
          shown.renameField ? (
            <div className={styles.inline}>
              <Input aria-label="团队名称" maxLength={MAX_TEAM_NAME} value={name} onChange={(_e, data) => setName(data.value)} />
              <Button disabled={busy !== null || !name.trim() || name.trim() === tenant.name} onClick={() => void rename()}>
                保存
              </Button>
            </div>
          ) : (
            <Text>{tenant.name}</Text>
          )
        }
      />
      {shown.newTeam && (
        <SettingRow
          title="新建团队"
          description="个人空间不能邀请同事。建一个团队租户，案件、材料、文书在团队里共享；建好后在「账号 › 所在律所」切换过去"
        >
          <div className={styles.inline}>
            <Input
              className={styles.grow}
              aria-label="新团队名称"
              placeholder="律所或团队名称"
              maxLength={MAX_TEAM_NAME}
              value={newTeam}
              onChange={(_e, data) => setNewTeam(data.value)}
            />
            <Button disabled={busy !== null || !newTeam.trim()} onClick={() => void create()}>
              创建
            </Button>
          </div>
        </SettingRow>
      )}
      {shown.inviteForm && (
        <SettingRow title="邀请同事" description="按邮箱发邀请函，对方在「账号 › 加入律所」输入邀请码即可加入">
          <div className={styles.inline}>
            <Input
              className={styles.grow}
              aria-label="同事邮箱"
              placeholder="同事邮箱"
              type="email"
              value={invitee}
              onChange={(_e, data) => setInvitee(data.value)}
            />
            <Button appearance="primary" disabled={busy !== null || !looksLikeEmail(invitee)} onClick={() => void invite()}>
              发送邀请
            </Button>
          </div>
        </SettingRow>
      )}
      <SettingRow
        title={`成员 · ${view.total}`}
        description={manager ? '管理员可以邀请同事、改角色；所有者只能转让不能移除' : '只有所有者和管理员能邀请同事、修改角色'}
      >
        {view.members.length === 0 ? (
          <Text className={styles.muted}>还没有成员</Text>
        ) : (
          <ul className={styles.list} aria-label="成员">
            {view.members.map((member) => {
              const key = `member:${member.userId}`;
              const rowBusy = busyRows.has(key);
              const controls = memberControls(role, member, email);
              return (
                <li key={member.userId} className={styles.entry}>
                  <div className={styles.who}>
                    <span className={styles.email}>
                      <Text>{member.email}</Text>
                      {sameEmail(member.email, email) && <StatusBadge variant="accent">我</StatusBadge>}
                    </span>
                    <Text className={styles.meta}>{`${dateTimeLabel(member.createdAt ?? '')} 加入`}</Text>
                  </div>
                  {controls ? (
                    <>
                      <OptionSelect
                        className={styles.role}
                        ariaLabel={`${member.email} 的角色`}
                        value={member.role ?? 'member'}
                        options={ROLE_CHOICES}
                        disabled={rowBusy}
                        onChange={(next) =>
                          void rowCall(key, () => api.iam.tenants.setMemberRole(tenantId, member.userId, next as TenantRole), '修改角色失败')
                        }
                      />
                      <Button disabled={rowBusy} onClick={() => setRemoving({ userId: member.userId, email: member.email })}>
                        移除
                      </Button>
                    </>
                  ) : (
                    <StatusBadge variant={member.role === 'owner' ? 'accent' : 'ghost'}>{member.role ? ROLE_LABELS[member.role] : '成员'}</StatusBadge>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </SettingRow>
      {shown.invitations && view.invitations.length > 0 && (
        <SettingRow title={`待接受的邀请 · ${view.invitations.length}`}>
          <ul className={styles.list} aria-label="待接受的邀请">
            {view.invitations.map((invitation) => {
              const key = `invitation:${String(invitation.id)}`;
              const sentAt = typeof invitation.sentAt === 'string' ? invitation.sentAt : null;
              return (
                <li key={String(invitation.id)} className={styles.entry}>
                  <div className={styles.who}>
                    <span className={styles.email}>
                      <Text>{String(invitation.email ?? '')}</Text>
                      <StatusBadge variant="warn">待接受</StatusBadge>
                    </span>
                    <Text className={styles.meta}>
                      {`${sentAt ? `${dateTimeLabel(sentAt)} 发出` : '待发送'} · 有效期至 ${dateTimeLabel(String(invitation.expiresAt ?? ''))}`}
                    </Text>
                  </div>
                  {manager && (
                    <Button
                      disabled={busyRows.has(key)}
                      onClick={() => void rowCall(key, () => api.iam.tenants.revokeInvitation(tenantId, String(invitation.id)), '撤回邀请失败')}
                    >
                      撤回
                    </Button>
                  )}
                </li>
              );
            })}
          </ul>
        </SettingRow>
      )}
      <RemoveDialog email={removing?.email ?? null} busy={removeBusy} onConfirm={() => void confirmRemove()} onCancel={() => setRemoving(null)} />
    </>
  );
}
