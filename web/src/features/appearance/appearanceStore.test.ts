import { describe, expect, test, vi } from 'vitest';
import { createAppearanceStore, fontScale } from './appearanceStore';
import { BRAND_RAMP, buildTheme } from './brandTheme';

describe('stored preferences', () => {
  test.each([
    [null, null, 'system', 'medium'],
    ['dark', 'large', 'dark', 'large'],
    ['light', 'small', 'light', 'small'],
    ['Dark', 'huge', 'system', 'medium'],
    ['', '', 'system', 'medium'],
  ])('theme %j and size %j read as %s / %s', (theme, size, expectedTheme, expectedSize) => {
    if (theme !== null) localStorage.setItem('vemo.ui.theme', theme);
    if (size !== null) localStorage.setItem('vemo.ui.fontSize', size);
    expect(createAppearanceStore().state.get()).toEqual({ theme: expectedTheme, fontSize: expectedSize });
  });

  test.each([
    ['small', 0.9],
    ['medium', 1],
    ['large', 1.12],
    ['huge', 1],
    ['toString', 1],
  ])('fontScale(%s) = %d', (key, scale) => {
    expect(fontScale(key)).toBe(scale);
  });

  test('a save is stored and every subscriber is told, until it unsubscribes', () => {
    const store = createAppearanceStore();
    const first = vi.fn();
    const second = vi.fn();
    const stopFirst = store.state.subscribe(first);
    const stopSecond = store.state.subscribe(second);
    store.setTheme('dark');
    stopFirst();
    store.setFontSize('small');
    stopSecond();
    expect(store.state.get()).toEqual({ theme: 'dark', fontSize: 'small' });
    expect(localStorage.getItem('vemo.ui.theme')).toBe('dark');
    expect(localStorage.getItem('vemo.ui.fontSize')).toBe('small');
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(2);
  });

  test('a failing storage reads as the defaults and still tells subscribers of a save', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    const store = createAppearanceStore();
    const listener = vi.fn();
    store.state.subscribe(listener);
    expect(store.state.get()).toEqual({ theme: 'system', fontSize: 'medium' });
    expect(() => store.setTheme('light')).not.toThrow();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.state.get().theme).toBe('light');
  });
});

describe('control theme', () => {
  test('the large size scales pixel font sizes and line heights, rounded to two decimals', () => {
    const base = buildTheme(false, 1);
    const large = buildTheme(false, 1.12);
    expect(base.fontSizeBase300).toBe('14px');
    expect(large.fontSizeBase300).toBe('15.68px');
    expect(large.lineHeightBase300).toBe('22.4px');
    expect(large.fontSizeHero1000).toBe(`${Math.round(68 * 1.12 * 100) / 100}px`);
    expect(large.fontWeightSemibold).toBe(base.fontWeightSemibold);
    expect(large.fontFamilyBase).toBe('"Manrope Variable", "PingFang SC", "Noto Sans SC", "Microsoft YaHei", sans-serif');
  });

  test('the dark theme lifts the brand foregrounds to the lighter ramp steps', () => {
    const dark = buildTheme(true, 1);
    const light = buildTheme(false, 1);
    expect(dark.colorBrandForeground1).toBe(BRAND_RAMP[110]);
    expect(dark.colorBrandForeground2).toBe(BRAND_RAMP[120]);
    expect(light.colorBrandForeground1).not.toBe(BRAND_RAMP[110]);
    expect(dark.colorNeutralBackground1).not.toBe(light.colorNeutralBackground1);
  });
});
