import { makeStyles, tokens } from '@fluentui/react-components';
import { tabHeadStyle, tabStyle } from '../../../shared/controls/tabStyles';

/** The look every generic workspace tab shares: heading with count, add form, rows, empty and failure texts. */
export const useTabStyles = makeStyles({
  tab: tabStyle,
  head: tabHeadStyle,
  count: { color: tokens.colorNeutralForeground3 },
  form: { display: 'flex', flexWrap: 'wrap', alignItems: 'flex-end', gap: tokens.spacingHorizontalS },
  grow: { flex: '1 1 220px', minWidth: 0 },
  narrow: { flex: '0 1 150px', minWidth: '120px' },
  list: { display: 'flex', flexDirection: 'column' },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalS}`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
    minWidth: 0,
  },
  rowText: { display: 'flex', flexDirection: 'column', minWidth: 0, flex: '1 1 auto' },
  rowTitle: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  wrapText: { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  done: { textDecorationLine: 'line-through', color: tokens.colorNeutralForeground3 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} 0` },
  spacer: { flex: '1 1 0' },
});
