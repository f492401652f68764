import { makeStyles, tokens } from '@fluentui/react-components';
import { letterAvatarStyle } from '../../shared/controls/rowStyles';

/** The rows every workbench widget lists: an icon, a title over a small line, and what sits at the end. */
export const useRowStyles = makeStyles({
  list: { display: 'flex', flexDirection: 'column', gap: '2px' },
  group: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, padding: `${tokens.spacingVerticalXS} 0` },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    width: '100%',
    minWidth: 0,
    padding: `6px ${tokens.spacingHorizontalS}`,
    border: 'none',
    borderRadius: tokens.borderRadiusMedium,
    background: 'transparent',
    color: tokens.colorNeutralForeground1,
    font: 'inherit',
    textAlign: 'start',
  },
  clickable: {
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorSubtleBackgroundHover },
    ':focus-visible': { outline: `2px solid ${tokens.colorStrokeFocus2}`, outlineOffset: '-2px' },
  },
  icon: { flexShrink: 0, color: tokens.colorNeutralForeground3, display: 'flex' },
  text: { display: 'flex', flexDirection: 'column', minWidth: 0, flex: '1 1 auto' },
  title: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  sub: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  value: { flexShrink: 0, fontVariantNumeric: 'tabular-nums' },
  avatar: letterAvatarStyle('28px'),
});
