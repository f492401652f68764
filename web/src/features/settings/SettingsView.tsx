import { useEffect, useState } from 'react';
import { Button, SearchBox, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { ArrowLeft } from 'lucide-react';
import { rowButtonStyle } from '../../shared/controls/rowStyles';
import { SettingRow } from '../../shared/controls/SettingRow';
import { SECTION_HEADINGS, searchSettings, sectionGroups, sectionTitle, type ItemGroup, type SectionKey, type SettingItem } from './settingsModel';

const useStyles = makeStyles({
  view: {
    position: 'fixed',
    inset: 0,
    zIndex: 10,
    display: 'grid',
    gridTemplateColumns: '232px minmax(0, 1fr)',
    backgroundColor: tokens.colorNeutralBackground2,
  },
  side: {
    display: 'flex',
    flexDirection: 'column',
    gap: '10px',
    padding: '0 12px 16px',
    borderRight: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground3,
    minHeight: 0,
    overflowY: 'auto',
  },
  drag: { height: '28px', flexShrink: 0 },
  back: { justifyContent: 'flex-start' },
  nav: { display: 'flex', flexDirection: 'column', gap: '12px' },
  navHeading: { margin: '0 8px 4px', fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3, fontWeight: tokens.fontWeightRegular },
  navList: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '2px' },
  navItem: {
    width: '100%',
    padding: '6px 10px',
    ...rowButtonStyle,
  },
  navActive: { backgroundColor: tokens.colorSubtleBackgroundSelected, fontWeight: tokens.fontWeightSemibold },
  main: { overflowY: 'auto', minHeight: 0 },
  content: { maxWidth: '760px', margin: '0 auto', padding: '40px 32px 64px', display: 'flex', flexDirection: 'column', gap: '20px' },
  heading: { margin: 0, fontSize: tokens.fontSizeBase600, fontWeight: tokens.fontWeightSemibold },
  group: { display: 'flex', flexDirection: 'column', gap: '8px' },
  groupTitle: { margin: 0, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold, color: tokens.colorNeutralForeground2 },
  card: {
    borderRadius: tokens.borderRadiusLarge,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground1,
  },
  empty: { color: tokens.colorNeutralForeground3 },
});

// Escape belongs to whatever floats above the view while it is open.
const FLOATING = '[role="dialog"], [role="alertdialog"], [role="listbox"], [role="menu"]';

function Group({ group }: { group: ItemGroup }) {
  const styles = useStyles();
  return (
    <section className={styles.group}>
      {group.title !== null && <h2 className={styles.groupTitle}>{group.title}</h2>}
      <div className={styles.card}>
        {group.items.map((item) =>
          item.ownRows ? (
            <div key={`${item.section}:${item.title}`}>{item.control}</div>
          ) : (
            <SettingRow key={`${item.section}:${item.title}`} title={item.title} description={item.description} control={item.control} />
          ),
        )}
      </div>
    </section>
  );
}

export interface SettingsViewProps {
  items: readonly SettingItem[];
  onClose: () => void;
}

/** The settings: a side column with search and the sections, and the chosen section's items or the search's matches. */
export function SettingsView({ items, onClose }: SettingsViewProps) {
  const styles = useStyles();
  const [section, setSection] = useState<SectionKey>('appearance');
  const [query, setQuery] = useState('');
  const search = searchSettings(items, query);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented || document.querySelector(FLOATING)) return;
      onClose();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [onClose]);

  const groups = search ? search.groups : sectionGroups(items, section);
  return (
    <div className={styles.view}>
      <aside className={mergeClasses('settings-side', styles.side)}>
        <div className={styles.drag} data-vemo-drag-region />
        <Button className={styles.back} appearance="subtle" icon={<ArrowLeft size={16} />} onClick={onClose}>
          返回应用
        </Button>
        <SearchBox placeholder="搜索设置…" aria-label="搜索设置" value={query} onChange={(_e, data) => setQuery(data.value)} />
        <nav aria-label="设置分组" className={styles.nav}>
          {SECTION_HEADINGS.map((group) => (
            <div key={group.heading}>
              <h2 className={styles.navHeading}>{group.heading}</h2>
              <ul className={styles.navList}>
                {group.sections.map((entry) => {
                  const active = !search && entry.key === section;
                  return (
                    <li key={entry.key}>
                      <button
                        type="button"
                        className={mergeClasses(styles.navItem, active && styles.navActive)}
                        aria-current={active ? 'page' : undefined}
                        onClick={() => {
                          setSection(entry.key);
                          setQuery('');
                        }}
                      >
                        {entry.title}
                      </button>
                    </li>
                  );
                })}
              </ul>
            </div>
          ))}
        </nav>
      </aside>
      <main className={styles.main} aria-label="设置">
        <div className={styles.content}>
          <h1 className={styles.heading}>{search ? search.heading : sectionTitle(section)}</h1>
          {groups.map((group, index) => (
            <Group key={`${group.title ?? ''}:${index}`} group={group} />
          ))}
          {search && groups.length === 0 && <Text className={styles.empty}>没有匹配的设置项</Text>}
        </div>
      </main>
    </div>
  );
}
