// Theme and font size are per-computer preferences kept in local storage; a lost write only loses the
// preference for the next start.

import { localStorageKeys, type KeyValueStorage } from '../../platform/storage';
import { createStore, type Store } from '../../shared/store';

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

export interface Appearance {
  theme: ThemeKey;
  fontSize: FontSizeKey;
}

export function fontScale(key: string): number {
  return Object.prototype.hasOwnProperty.call(FONT_SCALES, key) ? FONT_SCALES[key as FontSizeKey] : 1;
}

// A stored value that is not one of the options reads as the default.
function storedChoice<K extends string>(storage: KeyValueStorage, key: string, options: readonly { key: K }[], fallback: K): K {
  const value = storage.read(key);
  return options.find((option) => option.key === value)?.key ?? fallback;
}

export interface AppearanceStore {
  readonly state: Store<Appearance>;
  setTheme(theme: ThemeKey): void;
  setFontSize(fontSize: FontSizeKey): void;
}

/** Reads the stored preferences once, when made. */
export function createAppearanceStore({ storage = localStorageKeys }: { storage?: KeyValueStorage } = {}): AppearanceStore {
  const state = createStore<Appearance>({
    theme: storedChoice(storage, THEME_STORAGE_KEY, THEME_OPTIONS, 'system'),
    fontSize: storedChoice(storage, FONT_SIZE_STORAGE_KEY, FONT_SIZE_OPTIONS, 'medium'),
  });
  return {
    state,
    setTheme(theme) {
      storage.write(THEME_STORAGE_KEY, theme);
      state.set((current) => ({ ...current, theme }));
    },
    setFontSize(fontSize) {
      storage.write(FONT_SIZE_STORAGE_KEY, fontSize);
      state.set((current) => ({ ...current, fontSize }));
    },
  };
}
