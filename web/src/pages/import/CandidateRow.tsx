import { memo } from 'react';
import { makeStyles, mergeClasses, shorthands, tokens } from '@fluentui/react-components';
import type { ImportStore } from '../../features/import/importStore';
import { LOCAL_ROLES, matterRoleOf, ROLE_PLACEHOLDER } from '../../features/import/localRoles';
import { STATUS_CHIPS, type CloudCase } from '../../features/import/reviewModel';
import type { CaseCandidate } from '../../platform/bridgeRecords';
import { sizeText } from '../../shared/sizeText';

// A review may list thousands of folders: each row is plain elements styled here, not a tree of controls.
const useStyles = makeStyles({
  row: {
    borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
  },
  active: { backgroundColor: tokens.colorBrandBackground2, ':hover': { backgroundColor: tokens.colorBrandBackground2Hover } },
  cell: { padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalS}`, verticalAlign: 'middle', minWidth: 0 },
  nameCell: { display: 'flex', flexDirection: 'column', alignItems: 'flex-start', gap: tokens.spacingVerticalXS },
  // Lined up with the select-all box of the head.
  selectCheck: { marginLeft: tokens.spacingHorizontalS },
  check: { width: '16px', height: '16px', margin: 0, accentColor: tokens.colorCompoundBrandBackground, cursor: 'pointer' },
  field: {
    boxSizing: 'border-box',
    width: '100%',
    minHeight: '32px',
    padding: `0 ${tokens.spacingHorizontalS}`,
    border: `1px solid ${tokens.colorNeutralStroke1}`,
    borderBottomColor: tokens.colorNeutralStrokeAccessible,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground1,
    color: tokens.colorNeutralForeground1,
    fontFamily: tokens.fontFamilyBase,
    fontSize: tokens.fontSizeBase300,
    ':focus': { outline: 'none', borderBottomColor: tokens.colorCompoundBrandStroke, boxShadow: `inset 0 -1px 0 ${tokens.colorCompoundBrandStroke}` },
    ':disabled': { color: tokens.colorNeutralForegroundDisabled, ...shorthands.borderColor(tokens.colorNeutralStrokeDisabled), cursor: 'not-allowed' },
  },
  placeholder: { color: tokens.colorNeutralForeground4 },
  folder: {
    maxWidth: '100%',
    padding: 0,
    border: 'none',
    background: 'none',
    overflow: 'hidden',
    textOverflow: 'ellipsis',
    whiteSpace: 'nowrap',
    color: tokens.colorBrandForegroundLink,
    fontFamily: tokens.fontFamilyBase,
    fontSize: tokens.fontSizeBase200,
    cursor: 'pointer',
    ':hover': { textDecoration: 'underline' },
  },
  link: { display: 'flex', alignItems: 'flex-start', gap: tokens.spacingHorizontalS, fontSize: tokens.fontSizeBase200, cursor: 'pointer' },
  files: { display: 'flex', flexDirection: 'column', fontSize: tokens.fontSizeBase300 },
  size: { fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground3 },
  chip: {
    display: 'inline-block',
    padding: `1px ${tokens.spacingHorizontalS}`,
    borderRadius: tokens.borderRadiusMedium,
    border: '1px solid transparent',
    fontSize: tokens.fontSizeBase200,
    fontWeight: tokens.fontWeightSemibold,
    whiteSpace: 'nowrap',
  },
  good: { backgroundColor: tokens.colorPaletteGreenBackground1, color: tokens.colorPaletteGreenForeground1, ...shorthands.borderColor(tokens.colorPaletteGreenBorder1) },
  warn: { backgroundColor: tokens.colorPaletteYellowBackground1, color: tokens.colorPaletteYellowForeground2, ...shorthands.borderColor(tokens.colorPaletteYellowBorder1) },
  ghost: { color: tokens.colorNeutralForeground2, ...shorthands.borderColor(tokens.colorNeutralStroke1) },
});

export interface CandidateRowProps {
  candidate: CaseCandidate;
  /** The cloud case without folder whose name is this candidate's, if any. */
  offer: CloudCase | undefined;
  linked: boolean;
  active: boolean;
  locked: boolean;
  store: ImportStore;
  index: number;
  /** Set when the table leaves rows out: the row's place among all rows, the head's counted. */
  rowIndex: number | undefined;
  measure: (row: HTMLElement | null) => void;
}

/** One recognised folder: selection, name, link offer, role, size and how sure the scanner is. */
export const CandidateRow = memo(function CandidateRow({ candidate, offer, linked, active, locked, store, index, rowIndex, measure }: CandidateRowProps) {
  const styles = useStyles();
  const { id, suggestedName } = candidate;
  const chip = STATUS_CHIPS[candidate.status] ?? STATUS_CHIPS.review;
  const role = matterRoleOf(candidate.role) ? candidate.role : '';
  return (
    <tr
      ref={measure}
      data-index={index}
      aria-rowindex={rowIndex}
      className={mergeClasses(styles.row, active && styles.active)}
      aria-selected={active}
      onFocus={() => store.setActive(id)}
    >
      <td className={styles.cell}>
        <input
          type="checkbox"
          className={mergeClasses(styles.check, styles.selectCheck)}
          aria-label={`选择 ${suggestedName}`}
          checked={candidate.selected}
          disabled={locked}
          onChange={(event) => store.editCandidate(id, { selected: event.target.checked })}
        />
      </td>
      <td className={styles.cell}>
        <div className={styles.nameCell}>
          <input
            className={styles.field}
            aria-label="案件名称"
            value={suggestedName}
            disabled={locked}
            onChange={(event) => store.editCandidate(id, { suggestedName: event.target.value })}
          />
          <button type="button" className={styles.folder} title={candidate.sourcePath} onClick={() => store.setActive(id)}>
            {candidate.folderName}
          </button>
          {offer && (
            <label className={styles.link}>
              <input
                type="checkbox"
                className={styles.check}
                checked={linked}
                disabled={locked}
                onChange={(event) => store.setLinkChoice(id, event.target.checked)}
              />
              关联到云端已有的「{offer.name}」，不新建
            </label>
          )}
        </div>
      </td>
      <td className={styles.cell}>
        <select
          className={mergeClasses(styles.field, role === '' && styles.placeholder)}
          aria-label={`${suggestedName}的代理角色`}
          value={role}
          disabled={linked || locked}
          onChange={(event) => store.editCandidate(id, { role: event.target.value })}
        >
          <option value="" disabled hidden>
            {ROLE_PLACEHOLDER}
          </option>
          {LOCAL_ROLES.map((choice) => (
            <option key={choice} value={choice}>
              {choice}
            </option>
          ))}
        </select>
      </td>
      <td className={styles.cell}>
        <span className={styles.files}>
          <span>{candidate.fileCount} 份</span>
          <span className={styles.size}>{sizeText(candidate.totalBytes)}</span>
        </span>
      </td>
      <td className={styles.cell}>
        <span className={mergeClasses(styles.chip, styles[chip.tone])}>{`${chip.label} · ${candidate.confidence}%`}</span>
      </td>
    </tr>
  );
});
