import { Suspense, lazy } from 'react';
import { SignInPages } from '../features/session/SignInPages';
import { useSession } from '../features/session/useAccount';
import type { AppearanceStore } from '../features/appearance/appearanceStore';
import type { NotificationStore } from '../features/notifications/notificationStore';
import type { UpdateStore } from '../features/update/updateStore';
import { AppToaster } from '../shared/toast';

// The frame is a chunk of its own: the first paint, the sign-in card, must not wait for it.
const DesktopFrame = lazy(() => import('../frame/DesktopFrame').then((m) => ({ default: m.DesktopFrame })));

/** Sign-in pages until a session with a tenant exists; a new tenant or account starts a fresh frame. */
export interface AuthGateProps {
  update: UpdateStore;
  notifications: NotificationStore;
  appearance: AppearanceStore;
}

export function AuthGate({ update, notifications, appearance }: AuthGateProps) {
  const { token, tenantId, email } = useSession();
  return (
    <>
      {token && tenantId ? (
        <Suspense fallback={null}>
          <DesktopFrame key={`${tenantId}:${email ?? ''}`} update={update} notifications={notifications} appearance={appearance} />
        </Suspense>
      ) : (
        <SignInPages />
      )}
      <AppToaster />
    </>
  );
}
