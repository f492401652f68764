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

/** A record's row in a case's list: its parts side by side, wrapping on a narrow pane, a rule beneath. */
export const recordRowStyle: GriffelStyle = {
  display: 'flex',
  alignItems: 'center',
  gap: tokens.spacingHorizontalM,
  padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
  borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
  flexWrap: 'wrap',
};

/** The texts of a record's row, taking the room its buttons leave. */
export const recordRowBodyStyle: GriffelStyle = { display: 'flex', flexDirection: 'column', gap: '2px', flex: '1 1 240px', minWidth: 0 };
