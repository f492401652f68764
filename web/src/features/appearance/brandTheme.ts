import { createDarkTheme, createLightTheme, type BrandVariants, type Theme } from '@fluentui/react-components';

export const BRAND_RAMP: BrandVariants = {
  10: '#0A162F',
  20: '#0E2043',
  30: '#132A58',
  40: '#19346C',
  50: '#1E3F80',
  60: '#234995',
  70: '#2953A8',
  80: '#2E5FBF',
  90: '#4270CD',
  100: '#6086D2',
  110: '#7999D7',
  120: '#92ABDD',
  130: '#AFC1E4',
  140: '#C6D3EB',
  150: '#DDE5F3',
  160: '#F0F3F9',
};

export const BASE_FONT_FAMILY = '"Manrope Variable", "PingFang SC", "Noto Sans SC", "Microsoft YaHei", sans-serif';

function scalePx(value: string, scale: number): string {
  const m = /^(-?\d+(?:\.\d+)?)px$/.exec(value);
  if (!m) return value;
  return `${Math.round(Number(m[1]) * scale * 100) / 100}px`;
}

/** The control theme for one appearance: the brand ramp, our font stack and the font scale. */
export function buildTheme(dark: boolean, scale: number): Theme {
  const theme: Theme = dark ? createDarkTheme(BRAND_RAMP) : createLightTheme(BRAND_RAMP);
  theme.fontFamilyBase = BASE_FONT_FAMILY;
  if (dark) {
    theme.colorBrandForeground1 = BRAND_RAMP[110];
    theme.colorBrandForeground2 = BRAND_RAMP[120];
  }
  if (scale !== 1) {
    const tokens = theme as unknown as Record<string, string | number>;
    for (const [name, value] of Object.entries(tokens)) {
      if ((name.startsWith('fontSize') || name.startsWith('lineHeight')) && typeof value === 'string') {
        tokens[name] = scalePx(value, scale);
      }
    }
  }
  return theme;
}
