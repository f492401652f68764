// Theme and font size are per-computer preferences kept in local storage; a lost write only loses the
// preference for the next start.

import { readStorage, writeStorage } from '../../shared/storage';

export type ThemeKey = 'system' | 'light' | 'dark';
export type FontSizeKey = 'small' | 'medium' | 'large';

export const THEME_STORAGE_KEY = 'vemo.ui.theme';
export const FONT_SIZE_STORAGE_KEY = 'vemo.ui.fontSize';

export const THEME_OPTIONS: readonly { key: ThemeKey; label: string }[] = [
  { key: 'system', label: '跟随系统' },
  { key: 'light', label: '浅色' },
  { key: 'dark', label: '深色' },
];

export const FONT_SIZE_OPTIONS: readonly { key: FontSizeKey; label: string }[] = [
  { key: 'small', label: '小' },
  { key: 'medium', label: '中' },
  { key: 'large', label: '大' },
];

const FONT_SCALES: Record<FontSizeKey, number> = { small: 0.9, medium: 1, large: 1.12 };

type Listener = () => void;
const listeners = new Set<Listener>();

function notify(): void {
  for (const listener of [...listeners]) listener();
}

export function loadTheme(): ThemeKey {
  const value = readStorage(THEME_STORAGE_KEY);
  return value === 'light' || value === 'dark' || value === 'system' ? value : 'system';
}

export function saveTheme(key: ThemeKey): void {
  writeStorage(THEME_STORAGE_KEY, key);
  notify();
}

export function loadFontSize(): FontSizeKey {
  const value = readStorage(FONT_SIZE_STORAGE_KEY);
  return value === 'small' || value === 'medium' || value === 'large' ? value : 'medium';
}

export function saveFontSize(key: FontSizeKey): void {
  writeStorage(FONT_SIZE_STORAGE_KEY, key);
  notify();
}

export function fontScale(key: string): number {
  return Object.prototype.hasOwnProperty.call(FONT_SCALES, key) ? FONT_SCALES[key as FontSizeKey] : 1;
}

export function subscribeAppearance(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
