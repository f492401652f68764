import { Button, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { recordRowBodyStyle, recordRowStyle } from '../../shared/controls/rowStyles';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { agentText, entityLabel, roleLabel, sideLabel, type Party } from './parties';

const useStyles = makeStyles({
  row: { ...recordRowStyle, minWidth: 0 },
  avatar: {
    flex: '0 0 auto',
    width: '32px',
    height: '32px',
    borderRadius: '50%',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    fontWeight: tokens.fontWeightSemibold,
    color: tokens.colorNeutralForegroundOnBrand,
  },
  ours: { backgroundColor: tokens.colorBrandBackground },
  opposing: { backgroundColor: tokens.colorPaletteRedBackground3 },
  third: { backgroundColor: tokens.colorPaletteMarigoldBackground3 },
  neutral: { backgroundColor: tokens.colorNeutralForeground3 },
  body: recordRowBodyStyle,
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, overflowWrap: 'anywhere' },
  badges: { display: 'flex', gap: tokens.spacingHorizontalXS },
  actions: { display: 'flex', gap: tokens.spacingHorizontalXS, marginLeft: 'auto', flexWrap: 'wrap' },
});

export interface PartyRowProps {
  party: Party;
  first: boolean;
  last: boolean;
  busy: boolean;
  /** Without it the row has no "上移" / "下移"; likewise "编辑" and "删除". */
  onMove?: (direction: -1 | 1) => void;
  onEdit?: () => void;
  onDelete?: () => void;
}

type SideStyle = 'ours' | 'opposing' | 'third' | 'neutral';
const isSideStyle = (side: string): side is SideStyle => ['ours', 'opposing', 'third', 'neutral'].includes(side);

/** One party: who it is, where documents reach it, who represents it, and its place in the list. */
export function PartyRow({ party, first, last, busy, onMove, onEdit, onDelete }: PartyRowProps) {
  const styles = useStyles();
  const address = party.serviceAddress;
  const meta = `${entityLabel(party.entityType)}${address ? ` · ${address.address}` : ''}${address?.phone ? ` · ${address.phone}` : ''}`;
  return (
    <div className={mergeClasses('party-row', styles.row)}>
      <span className={mergeClasses(styles.avatar, styles[isSideStyle(party.side) ? party.side : 'neutral'])} aria-hidden>
        {Array.from(party.name)[0] ?? ''}
      </span>
      <div className={styles.body}>
        <Text weight="semibold">{party.name}</Text>
        <Text className={styles.meta}>{meta}</Text>
        {party.agents.length > 0 && <Text className={styles.meta}>代理人：{party.agents.map(agentText).join('、')}</Text>}
      </div>
      <div className={styles.badges}>
        <StatusBadge variant={party.side === 'ours' ? 'accent' : 'default'}>{sideLabel(party.side) ?? party.side}</StatusBadge>
        <StatusBadge variant="ghost">{roleLabel(party.role) ?? party.role}</StatusBadge>
      </div>
      <div className={styles.actions}>
        {onMove && (
          <>
            <Button size="small" appearance="subtle" disabled={busy || first} onClick={() => onMove(-1)}>
              上移
            </Button>
            <Button size="small" appearance="subtle" disabled={busy || last} onClick={() => onMove(1)}>
              下移
            </Button>
          </>
        )}
        {onEdit && (
          <Button size="small" disabled={busy} onClick={onEdit}>
            编辑
          </Button>
        )}
        {onDelete && (
          <Button size="small" disabled={busy} onClick={onDelete}>
            删除
          </Button>
        )}
      </div>
    </div>
  );
}
