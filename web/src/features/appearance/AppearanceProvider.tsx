import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { FluentProvider } from '@fluentui/react-components';
import { useStore } from '../../shared/store';
import { fontScale, type AppearanceStore } from './appearanceStore';
import { buildTheme } from './brandTheme';

const DARK_QUERY = '(prefers-color-scheme: dark)';

function useSystemDark(): boolean {
  const [dark, setDark] = useState(() => window.matchMedia?.(DARK_QUERY).matches ?? false);
  useEffect(() => {
    const query = window.matchMedia?.(DARK_QUERY);
    if (!query) return;
    const onChange = () => setDark(query.matches);
    onChange();
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, []);
  return dark;
}

export function AppearanceProvider({ store, children }: { store: AppearanceStore; children: ReactNode }) {
  const theme = useStore(store.state, (state) => state.theme);
  const fontSize = useStore(store.state, (state) => state.fontSize);
  const systemDark = useSystemDark();
  const dark = theme === 'dark' || (theme === 'system' && systemDark);
  const scale = fontScale(fontSize);

  useEffect(() => {
    const root = document.documentElement;
    root.style.colorScheme = dark ? 'dark' : 'light';
    root.style.setProperty('--font-scale', String(scale));
    root.style.removeProperty('zoom');
  }, [dark, scale]);

  const fluentTheme = useMemo(() => buildTheme(dark, scale), [dark, scale]);
  return (
    <FluentProvider theme={fluentTheme} className="app-provider">
      {children}
    </FluentProvider>
  );
}
