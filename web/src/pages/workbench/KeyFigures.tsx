import type { ReactNode } from 'react';
import { Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { AlarmClock, Archive, Briefcase, CalendarRange } from 'lucide-react';

const useStyles = makeStyles({
  region: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(180px, 1fr))', gap: tokens.spacingHorizontalM },
  figure: {
    display: 'grid',
    gridTemplateColumns: 'auto 1fr',
    gridTemplateRows: 'auto auto auto',
    columnGap: tokens.spacingHorizontalS,
    alignItems: 'center',
    padding: tokens.spacingHorizontalM,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusLarge,
    background: tokens.colorNeutralBackground1,
    color: tokens.colorNeutralForeground1,
    font: 'inherit',
    textAlign: 'start',
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
    ':focus-visible': { outline: `2px solid ${tokens.colorStrokeFocus2}` },
  },
  icon: { gridRow: '1 / span 3', color: tokens.colorBrandForeground1, display: 'flex' },
  label: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  value: { fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700, fontWeight: tokens.fontWeightSemibold },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  danger: { color: tokens.colorPaletteRedForeground1 },
});

export interface Figure {
  label: string;
  value: number;
  hint: string;
  icon: ReactNode;
  danger?: boolean;
  onClick: () => void;
}

export interface KeyFiguresInput {
  activeCases: number;
  cloudCases: number;
  closedCases: number;
  withinWeek: number;
  dueToday: number;
  overdue: number;
  conversationTotal: number | null;
}

export function keyFigures(input: KeyFiguresInput, go: { cases: () => void; schedule: () => void }): Figure[] {
  return [
    { label: '在办', value: input.activeCases, hint: `共 ${input.cloudCases} 件`, icon: <Briefcase size={20} />, onClick: go.cases },
    {
      label: '7 天内期限',
      value: input.withinWeek,
      hint: input.dueToday > 0 ? `${input.dueToday} 今天到期` : '今天无到期',
      icon: <CalendarRange size={20} />,
      onClick: go.schedule,
    },
    {
      label: '已逾期',
      value: input.overdue,
      hint: input.overdue > 0 ? '需尽快处理' : '全部按期',
      icon: <AlarmClock size={20} />,
      danger: input.overdue > 0,
      onClick: go.schedule,
    },
    {
      label: '已结',
      value: input.closedCases,
      hint: input.conversationTotal !== null ? `${input.conversationTotal} 条 AI 问答` : '回答附法条来源',
      icon: <Archive size={20} />,
      onClick: go.cases,
    },
  ];
}

/** The four key figures, each leading to the page that lists them. */
export function KeyFigures({ figures }: { figures: Figure[] }) {
  const styles = useStyles();
  return (
    <section role="region" aria-label="工作概览" className={styles.region}>
      {figures.map((figure) => (
        <button key={figure.label} type="button" className={styles.figure} onClick={figure.onClick}>
          <span className={styles.icon}>{figure.icon}</span>
          <Text className={styles.label}>{figure.label}</Text>
          <Text className={mergeClasses(styles.value, figure.danger && styles.danger)}>{figure.value}</Text>
          <Text className={styles.hint}>{figure.hint}</Text>
        </button>
      ))}
    </section>
  );
}
