import { useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { displayName } from '../../features/session/account';
import { useSessionServices } from '../../features/session/sessionServices';
import { useProfile, useSession, useTenantList, useTenantName } from '../../features/session/useAccount';

const useStyles = makeStyles({
  page: {
    minHeight: '100vh',
    boxSizing: 'border-box',
    padding: '48px',
    display: 'flex',
    flexDirection: 'column',
    gap: '16px',
    backgroundColor: tokens.colorNeutralBackground2,
  },
  tenants: { display: 'flex', flexDirection: 'column', gap: '8px', margin: 0, padding: 0, listStyle: 'none' },
  tenant: { display: 'flex', alignItems: 'center', gap: '12px' },
  actions: { display: 'flex', gap: '8px' },
});

/** The signed-in state until the workspace frame takes its place: who, where, the other tenants, sign-out. */
export function SignedInHome() {
  const styles = useStyles();
  const { account } = useSessionServices();
  const session = useSession();
  const profile = useProfile();
  const tenantName = useTenantName();
  const tenants = useTenantList();
  const [signingOut, setSigningOut] = useState(false);
  const name = displayName(profile?.profile, session.email);

  return (
    <main className={styles.page} aria-label="已登录">
      <h1 style={{ margin: 0 }}>{name ? `你好，${name}` : '你好'}</h1>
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
        <Button
          appearance="primary"
          disabled={signingOut}
          onClick={() => {
            setSigningOut(true);
            void account.signOut();
          }}
        >
          {signingOut ? '正在退出…' : '退出登录'}
        </Button>
      </div>
    </main>
  );
}
