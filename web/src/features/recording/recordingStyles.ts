import { makeStyles, tokens } from '@fluentui/react-components';

// Layout shared by the recording pages: a scrolling column of cards.
export const useRecordingPageStyles = makeStyles({
  page: {
    display: 'flex',
    flexDirection: 'column',
    gap: '16px',
    padding: '24px 28px',
    height: '100%',
    boxSizing: 'border-box',
    overflowY: 'auto',
    minWidth: 0,
  },
  column: { display: 'flex', flexDirection: 'column', gap: '16px', maxWidth: '960px', width: '100%' },
  card: {
    display: 'flex',
    flexDirection: 'column',
    gap: '10px',
    padding: '16px 18px',
    borderRadius: tokens.borderRadiusLarge,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground1,
    minWidth: 0,
  },
  row: { display: 'flex', alignItems: 'center', gap: '8px', flexWrap: 'wrap' },
  muted: { color: tokens.colorNeutralForeground3 },
  footnote: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  centre: { display: 'flex', alignItems: 'center', justifyContent: 'center', height: '100%' },
});
