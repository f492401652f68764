import { SignInPages } from '../features/session/SignInPages';
import { useSession } from '../features/session/useAccount';
import { AppToaster } from '../shared/toast';
import { SignedInHome } from './SignedInHome';

/** Sign-in pages until a session with a tenant exists; a new tenant or account starts the signed-in view afresh. */
export function AuthGate() {
  const { token, tenantId, email } = useSession();
  return (
    <>
      {token && tenantId ? <SignedInHome key={`${tenantId}:${email ?? ''}`} /> : <SignInPages />}
      <AppToaster />
    </>
  );
}
