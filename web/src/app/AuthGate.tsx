import { SignInPages } from '../features/session/SignInPages';
import { useSession } from '../features/session/useAccount';
import type { NotificationStore } from '../features/notifications/notificationStore';
import type { UpdateStore } from '../features/update/updateStore';
import { DesktopFrame } from '../frame/DesktopFrame';
import { AppToaster } from '../shared/toast';

/** Sign-in pages until a session with a tenant exists; a new tenant or account starts a fresh frame. */
export function AuthGate({ update, notifications }: { update: UpdateStore; notifications: NotificationStore }) {
  const { token, tenantId, email } = useSession();
  return (
    <>
      {token && tenantId ? <DesktopFrame key={`${tenantId}:${email ?? ''}`} update={update} notifications={notifications} /> : <SignInPages />}
      <AppToaster />
    </>
  );
}
