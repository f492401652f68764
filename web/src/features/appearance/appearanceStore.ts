// Theme and font size are per-computer preferences kept in local storage.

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

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // A full or blocked storage only loses the preference for the next start.
  }
}

function notify(): void {
  for (const listener of [...listeners]) listener();
}

export function loadTheme(): ThemeKey {
  const value = read(THEME_STORAGE_KEY);
  return value === 'light' || value === 'dark' || value === 'system' ? value : 'system';
}

export function saveTheme(key: ThemeKey): void {
  write(THEME_STORAGE_KEY, key);
  notify();
}

export function loadFontSize(): FontSizeKey {
  const value = read(FONT_SIZE_STORAGE_KEY);
  return value === 'small' || value === 'medium' || value === 'large' ? value : 'medium';
}

export function saveFontSize(key: FontSizeKey): void {
  write(FONT_SIZE_STORAGE_KEY, key);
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
