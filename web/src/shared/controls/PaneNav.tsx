import { makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { rowButtonStyle } from './rowStyles';

export interface PaneNavItem {
  key: string;
  label: string;
  hint?: string;
  count?: number;
}

const useStyles = makeStyles({
  list: { listStyle: 'none', margin: 0, padding: '4px 8px', display: 'flex', flexDirection: 'column', gap: '2px' },
  item: {
    display: 'flex',
    alignItems: 'center',
    gap: '8px',
    width: '100%',
    padding: '7px 10px',
    ...rowButtonStyle,
  },
  active: { backgroundColor: tokens.colorSubtleBackgroundSelected, fontWeight: tokens.fontWeightSemibold },
  text: { display: 'flex', flexDirection: 'column', minWidth: 0, flexGrow: 1 },
  label: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  hint: {
    fontSize: tokens.fontSizeBase200,
    fontWeight: tokens.fontWeightRegular,
    color: tokens.colorNeutralForeground3,
    overflow: 'hidden',
    textOverflow: 'ellipsis',
    whiteSpace: 'nowrap',
  },
  count: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface PaneNavProps {
  label: string;
  items: readonly PaneNavItem[];
  active: string;
  onSelect: (key: string) => void;
}

/** The side pane's navigation: one row per item with its label, hint and count; the active one is the current page. */
export function PaneNav({ label, items, active, onSelect }: PaneNavProps) {
  const styles = useStyles();
  return (
    <nav aria-label={label}>
      <ul className={styles.list}>
        {items.map((item) => {
          const current = item.key === active;
          return (
            <li key={item.key}>
              <button
                type="button"
                className={mergeClasses(styles.item, current && styles.active)}
                aria-current={current ? 'page' : undefined}
                onClick={() => onSelect(item.key)}
              >
                <span className={styles.text}>
                  <span className={styles.label}>{item.label}</span>
                  {item.hint && <span className={styles.hint}>{item.hint}</span>}
                </span>
                {item.count !== undefined && <span className={styles.count}>{item.count}</span>}
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
