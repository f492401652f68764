import type { ReactNode } from 'react';
import { render } from '@testing-library/react';
import { FluentProvider, webLightTheme } from '@fluentui/react-components';
import { SessionServicesProvider, type SessionServices } from '../features/session/sessionServices';
import { SpeechServicesProvider, createSpeechServices } from '../features/voice/speechServices';
import { AppToaster } from '../shared/toast';

export interface RenderOptions {
  session?: SessionServices;
  /** Leave out the toaster when the rendered tree mounts its own. */
  toaster?: boolean;
}

/** Renders inside the control theme with the page's toaster, and the session's services (with dictation on them) when given. */
export function renderInApp(ui: ReactNode, { session, toaster = true }: RenderOptions = {}) {
  const content = session ? (
    <SessionServicesProvider services={session}>
      <SpeechServicesProvider open={createSpeechServices({ api: session.api, session: session.session })}>{ui}</SpeechServicesProvider>
    </SessionServicesProvider>
  ) : (
    ui
  );
  return render(
    <FluentProvider theme={webLightTheme}>
      {content}
      {toaster && <AppToaster />}
    </FluentProvider>,
  );
}
