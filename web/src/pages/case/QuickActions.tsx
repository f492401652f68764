import { Button, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import {
  BookOpen,
  Briefcase,
  CalendarClock,
  FileSearch,
  FilePen,
  GitBranch,
  Landmark,
  Scale,
  ShieldAlert,
  Swords,
  Target,
  type LucideIcon,
} from 'lucide-react';
import { QUICK_ACTIONS, type QuickTarget } from './quickActions';

const ICONS: Record<string, LucideIcon> = {
  'trial-prep': Briefcase,
  analysis: FileSearch,
  issues: Target,
  claims: Scale,
  defenses: Swords,
  evidence: GitBranch,
  risks: ShieldAlert,
  deadlines: CalendarClock,
  'legal-basis': BookOpen,
  precedents: Landmark,
  draft: FilePen,
};

const useStyles = makeStyles({
  grid: { display: 'grid', gridTemplateColumns: 'repeat(2, minmax(0, 1fr))', gap: tokens.spacingHorizontalS },
  chip: { justifyContent: 'flex-start', minWidth: 0 },
  note: { color: tokens.colorNeutralForeground3 },
});

/** The 功能区 chips: each hands a prompt to the case chat or opens the tab that holds the answer. */
export function QuickActions({ onChoose }: { onChoose: (target: QuickTarget) => void }) {
  const styles = useStyles();
  return (
    <>
      <div className={styles.grid} role="group" aria-label="快捷操作">
        {QUICK_ACTIONS.map((action) => {
          const Icon = ICONS[action.key];
          return (
            <Tooltip key={action.key} content={action.hint} relationship="description">
              <Button className={`qa-chip ${styles.chip}`} size="small" icon={<Icon size={14} />} onClick={() => onChoose(action.target)}>
                {action.label}
              </Button>
            </Tooltip>
          );
        })}
      </div>
      <Text size={200} className={styles.note}>
        分析类打开案情概览对应段落，期限与文书打开对应分组，法条 / 类案交给本案对话。
      </Text>
    </>
  );
}
