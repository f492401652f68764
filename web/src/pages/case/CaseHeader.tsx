import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { ArrowLeft, FolderOpen, Sparkles } from 'lucide-react';
import { STATUS_LABELS } from '../../features/cases/caseListRows';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import type { CaseController, CaseState } from './caseController';
import { headerLine, type CaseDerived } from './caseDerived';
import { CaseMenu } from './CaseMenu';

const useStyles = makeStyles({
  header: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, minWidth: 0 },
  back: { alignSelf: 'flex-start', marginLeft: `calc(-1 * ${tokens.spacingHorizontalS})` },
  meta: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalS, minWidth: 0 },
  line: { color: tokens.colorNeutralForeground3, overflowWrap: 'anywhere' },
  titleRow: { display: 'flex', alignItems: 'flex-start', flexWrap: 'wrap', gap: tokens.spacingHorizontalM, minWidth: 0 },
  title: {
    flex: '1 1 320px',
    minWidth: 0,
    margin: 0,
    fontSize: tokens.fontSizeHero700,
    lineHeight: tokens.lineHeightHero700,
    overflowWrap: 'anywhere',
  },
  actions: { display: 'flex', gap: tokens.spacingHorizontalS, marginLeft: 'auto', flexShrink: 0 },
});

export interface CaseHeaderProps {
  state: CaseState;
  derived: CaseDerived;
  controller: CaseController;
  onBack: () => void;
  onMenuDialogChange: (open: boolean) => void;
  /** The page's mode switch: "问本案 AI" in the tabs, "返回办理" in the AI mode. */
  aiMode: boolean;
  onToggleAiMode: () => void;
}

/** Back, the chips and the case number line, the case name, and the case's actions. */
export function CaseHeader({ state, derived, controller, onBack, onMenuDialogChange, aiMode, onToggleAiMode }: CaseHeaderProps) {
  const styles = useStyles();
  const { item } = state;
  return (
    <header className={styles.header}>
      <Button className={styles.back} appearance="subtle" icon={<ArrowLeft size={16} />} onClick={onBack}>
        返回案件
      </Button>
      <div className={styles.meta}>
        {item.roleLabel && <StatusBadge variant="default">{item.roleLabel}</StatusBadge>}
        {item.status !== 'active' && <StatusBadge variant="ghost">{STATUS_LABELS[item.status] ?? item.status}</StatusBadge>}
        <StatusBadge variant="accent">{derived.stageLabel}</StatusBadge>
        <Text className={styles.line}>{headerLine(state.cloudState, state.bundle)}</Text>
      </div>
      <div className={styles.titleRow}>
        <h1 className={styles.title}>{item.name}</h1>
        <div className={styles.actions}>
          {derived.hasSourceFolder && (
            <Button icon={<FolderOpen size={16} />} onClick={() => void controller.openSourceFolder()}>
              打开源文件夹
            </Button>
          )}
          <Button appearance={aiMode ? 'secondary' : 'primary'} icon={aiMode ? <ArrowLeft size={16} /> : <Sparkles size={16} />} onClick={onToggleAiMode}>
            {aiMode ? '返回办理' : '问本案 AI'}
          </Button>
          <CaseMenu controller={controller} onDialogChange={onMenuDialogChange} />
        </div>
      </div>
    </header>
  );
}
