import { tokens, type GriffelStyle } from '@fluentui/react-components';

/** A plain button drawn as a list row: no border or fill until hovered, the focus ring inside its edges. */
export const rowButtonStyle: GriffelStyle = {
  border: 'none',
  borderRadius: tokens.borderRadiusMedium,
  background: 'transparent',
  color: tokens.colorNeutralForeground1,
  textAlign: 'start',
  cursor: 'pointer',
  font: 'inherit',
  ':hover': { backgroundColor: tokens.colorSubtleBackgroundHover },
  ':focus-visible': { outline: `2px solid ${tokens.colorStrokeFocus2}`, outlineOffset: '-2px' },
};

/** The square with a name's first letter that opens a case or workspace row. */
export function letterAvatarStyle(size: string): GriffelStyle {
  return {
    flexShrink: 0,
    width: size,
    height: size,
    display: 'grid',
    placeItems: 'center',
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorBrandBackground2,
    color: tokens.colorBrandForeground2,
    fontWeight: tokens.fontWeightSemibold,
  };
}
