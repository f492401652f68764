import { useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { displayName } from '../../features/session/account';
import { ChangePasswordDialog, EditProfileDialog, JoinFirmDialog } from '../../features/session/AccountDialogs';
import { useProfile, useSession, useTenantList, useTenantName } from '../../features/session/useAccount';
import { useSessionServices } from '../../features/session/sessionServices';

const useStyles = makeStyles({
  page: {
    position: 'fixed',
    inset: 0,
    zIndex: 10,
    overflowY: 'auto',
    boxSizing: 'border-box',
    padding: '48px',
    display: 'flex',
    flexDirection: 'column',
    gap: '16px',
    backgroundColor: tokens.colorNeutralBackground2,
  },
  heading: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: '12px' },
  tenants: { display: 'flex', flexDirection: 'column', gap: '8px', margin: 0, padding: 0, listStyle: 'none' },
  tenant: { display: 'flex', alignItems: 'center', gap: '12px' },
  actions: { display: 'flex', flexWrap: 'wrap', gap: '8px' },
});

type AccountDialog = 'password' | 'profile' | 'firm' | null;

export interface SettingsPageProps {
  signingOut: boolean;
  onSignOut: () => void;
  onClose: () => void;
}

/** Until the full settings arrive: who and where, the other tenants, the account dialogs and sign-out. */
export function SettingsPage({ signingOut, onSignOut, onClose }: SettingsPageProps) {
  const styles = useStyles();
  const { account } = useSessionServices();
  const session = useSession();
  const profile = useProfile();
  const tenantName = useTenantName();
  const tenants = useTenantList();
  const [dialog, setDialog] = useState<AccountDialog>(null);
  const name = displayName(profile?.profile, session.email);
  const closeDialog = () => setDialog(null);

  return (
    <main className={`settings-side ${styles.page}`} aria-label="设置">
      <div className={styles.heading}>
        <h1 style={{ margin: 0 }}>{name ? `你好，${name}` : '你好'}</h1>
        <Button onClick={onClose}>关闭设置</Button>
      </div>
      <Text data-testid="tenant-name">{tenantName ?? '—'}</Text>
      <Text size={200}>{session.email}</Text>
      <ul className={styles.tenants} aria-label="所在律所">
        {(tenants ?? []).map((tenant) => {
          const current = tenant.id === session.tenantId;
          const label = tenant.type === 'personal' ? `${tenant.name}（个人空间）` : tenant.name;
          return (
            <li key={tenant.id} className={styles.tenant}>
              <Text weight={current ? 'semibold' : 'regular'}>{label}</Text>
              {current ? (
                <Text size={200}>当前</Text>
              ) : (
                <Button size="small" onClick={() => account.switchTenant(tenant.id)}>
                  切换
                </Button>
              )}
            </li>
          );
        })}
      </ul>
      <div className={styles.actions}>
        <Button onClick={() => setDialog('profile')}>编辑个人资料</Button>
        <Button onClick={() => setDialog('password')}>修改密码</Button>
        <Button onClick={() => setDialog('firm')}>加入律所</Button>
        <Button appearance="primary" disabled={signingOut} onClick={onSignOut}>
          {signingOut ? '正在退出…' : '退出登录'}
        </Button>
      </div>
      <EditProfileDialog open={dialog === 'profile'} onClose={closeDialog} />
      <ChangePasswordDialog open={dialog === 'password'} onClose={closeDialog} email={session.email ?? ''} />
      <JoinFirmDialog open={dialog === 'firm'} onClose={closeDialog} />
    </main>
  );
}
