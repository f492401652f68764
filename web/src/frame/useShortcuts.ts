import { useLayoutEffect } from 'react';
import type { FrameController } from './frameController';
import { speechBarInDocument } from '../shared/voice/SpeechBar';
import { dialogInDocument, resolveShortcut } from './shortcuts';

/**
 * The frame's one key listener: capture phase on the window, so pages see only what it leaves alone.
 * Attached before the frame is first painted: a shortcut pressed the moment the rail shows must not be lost.
 */
export function useShortcuts(frame: FrameController): void {
  useLayoutEffect(() => {
    function onKeyDown(event: KeyboardEvent): void {
      const state = frame.state.get();
      const action = resolveShortcut(event, {
        platform: navigator.platform,
        dialogOpen: dialogInDocument(),
        paletteOpen: state.paletteOpen,
        settingsOpen: state.settingsOpen,
        caseOpen: frame.navigation.get().openCase !== null,
        dictating: speechBarInDocument(),
      });
      if (!action) return;
      event.preventDefault();
      switch (action.kind) {
        case 'closeSettings':
          return frame.setSettings(false);
        case 'openSettings':
          return frame.setSettings(true);
        case 'togglePalette':
          return frame.setPalette(!state.paletteOpen);
        case 'view':
          return frame.navigate(action.view);
        case 'togglePane':
          return frame.togglePane();
        case 'closeCase':
          return frame.closeCase();
      }
    }
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [frame]);
}
