import { tokens, type GriffelStyle } from '@fluentui/react-components';

/** A tab's content: one column as wide as the tab allows. */
export const tabStyle: GriffelStyle = { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, minWidth: 0 };

/** The row at the top of a list tab: its title, count and buttons over a rule. */
export const tabHeadStyle: GriffelStyle = {
  display: 'flex',
  alignItems: 'center',
  gap: tokens.spacingHorizontalS,
  paddingBottom: tokens.spacingVerticalS,
  borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
};
