/** Below this window width the progress panel moves under the tabs. */
export const NARROW_WINDOW = '@media (max-width: 1180px)';
