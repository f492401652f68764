import type { ReactNode } from 'react';

export type SectionKey =
  | 'appearance'
  | 'account'
  | 'notify'
  | 'writing'
  | 'team'
  | 'docStyle'
  | 'templates'
  | 'recycle'
  | 'feedback'
  | 'about';

export interface SectionHeading {
  heading: '个人' | '律所' | '应用';
  sections: readonly { key: SectionKey; title: string }[];
}

export const SECTION_HEADINGS: readonly SectionHeading[] = [
  {
    heading: '个人',
    sections: [
      { key: 'appearance', title: '外观' },
      { key: 'account', title: '账号' },
      { key: 'notify', title: '通知' },
      { key: 'writing', title: '写作偏好' },
    ],
  },
  {
    heading: '律所',
    sections: [
      { key: 'team', title: '团队' },
      { key: 'docStyle', title: '导出样式' },
      { key: 'templates', title: '文书模板' },
      { key: 'recycle', title: '回收站' },
    ],
  },
  {
    heading: '应用',
    sections: [
      { key: 'feedback', title: '反馈' },
      { key: 'about', title: '关于' },
    ],
  },
];

export const SECTIONS = SECTION_HEADINGS.flatMap((group) => group.sections);

export function sectionTitle(key: SectionKey): string {
  return SECTIONS.find((section) => section.key === key)?.title ?? '';
}

export interface SettingItem {
  section: SectionKey;
  block?: string;
  title: string;
  description?: string;
  /** The control of a one-line row, or the whole rows of an item that renders its own. */
  control: ReactNode;
  ownRows?: boolean;
}

export interface ItemGroup {
  /** Null for the untitled group of a section's items without a block. */
  title: string | null;
  items: SettingItem[];
}

// Consecutive items of one block form a group, in the items' order.
function byBlock(items: readonly SettingItem[]): ItemGroup[] {
  const groups: ItemGroup[] = [];
  for (const item of items) {
    const title = item.block ?? null;
    const last = groups[groups.length - 1];
    if (last && last.title === title) last.items.push(item);
    else groups.push({ title, items: [item] });
  }
  return groups;
}

export function sectionGroups(items: readonly SettingItem[], section: SectionKey): ItemGroup[] {
  return byBlock(items.filter((item) => item.section === section));
}

export interface SearchResult {
  heading: string;
  groups: ItemGroup[];
}

/** Null without a query; otherwise the matching items grouped in section order, untitled groups named by their section. */
export function searchSettings(items: readonly SettingItem[], query: string): SearchResult | null {
  const needle = query.trim().toLowerCase();
  if (!needle) return null;
  const matches = (text: string | undefined) => (text ?? '').toLowerCase().includes(needle);
  const groups = SECTIONS.flatMap((section) =>
    sectionGroups(
      items.filter((item) => matches(item.title) || matches(item.description)),
      section.key,
    ).map((group) => ({ ...group, title: group.title ?? section.title })),
  );
  return { heading: `搜索「${query.trim()}」`, groups };
}
