import { Suspense } from 'react';
import { SignInPages } from '../features/session/SignInPages';
import { useSession } from '../features/session/useAccount';
import { useStore } from '../shared/store';
import { AppToaster } from '../shared/toast';
import type { Navigation } from './navigation';
import { pageOf } from './routes';

function CurrentPage({ navigation }: { navigation: Navigation }) {
  const Page = pageOf(useStore(navigation.view, (view) => view));
  return (
    <Suspense fallback={null}>
      <Page />
    </Suspense>
  );
}

/** Sign-in pages until a session with a tenant exists; a new tenant or account starts the signed-in view afresh. */
export function AuthGate({ navigation }: { navigation: Navigation }) {
  const { token, tenantId, email } = useSession();
  return (
    <>
      {token && tenantId ? <CurrentPage key={`${tenantId}:${email ?? ''}`} navigation={navigation} /> : <SignInPages />}
      <AppToaster />
    </>
  );
}
