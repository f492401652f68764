import type { FrameController } from './frameController';

/** What every page receives: its title and the frame it acts through (snapshot, navigation, signals). */
export interface PageProps {
  title: string;
  frame: FrameController;
}
