import { makeStyles, tokens } from '@fluentui/react-components';

/** The rail's tall icon-over-label buttons and the count badge at their top right, shared by its parts. */
export const useRailButtonStyles = makeStyles({
  button: {
    position: 'relative',
    width: '64px',
    minWidth: '64px',
    height: '52px',
    flexDirection: 'column',
    gap: '2px',
    padding: '4px 0',
    fontSize: tokens.fontSizeBase100,
    fontWeight: tokens.fontWeightRegular,
  },
  badge: {
    position: 'absolute',
    top: '2px',
    right: '6px',
    minWidth: '16px',
    padding: '0 4px',
    boxSizing: 'border-box',
    borderRadius: '8px',
    color: tokens.colorNeutralForegroundOnBrand,
    fontSize: '10px',
    lineHeight: '16px',
  },
});
