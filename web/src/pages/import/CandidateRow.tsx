import { memo } from 'react';
import { Checkbox, Input, Link, TableCell, TableRow, Text, Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import type { ImportStore } from '../../features/import/importStore';
import { LOCAL_ROLES, matterRoleOf, ROLE_PLACEHOLDER } from '../../features/import/localRoles';
import { sizeText, STATUS_CHIPS, type CloudCase } from '../../features/import/reviewModel';
import type { CaseCandidate } from '../../platform/bridgeRecords';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { StatusBadge } from '../../shared/controls/StatusBadge';

const useStyles = makeStyles({
  row: { verticalAlign: 'top' },
  active: { backgroundColor: tokens.colorBrandBackground2, ':hover': { backgroundColor: tokens.colorBrandBackground2Hover } },
  nameCell: { display: 'flex', flexDirection: 'column', alignItems: 'flex-start', gap: tokens.spacingVerticalXS, padding: `${tokens.spacingVerticalS} 0` },
  name: { width: '100%' },
  folder: { maxWidth: '100%', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', fontSize: tokens.fontSizeBase200 },
  cell: { paddingTop: tokens.spacingVerticalS, paddingBottom: tokens.spacingVerticalS },
  role: { minWidth: 0, width: '100%' },
  files: { display: 'flex', flexDirection: 'column' },
});

export interface CandidateRowProps {
  candidate: CaseCandidate;
  /** The cloud case without folder whose name is this candidate's, if any. */
  offer: CloudCase | undefined;
  linked: boolean;
  active: boolean;
  locked: boolean;
  store: ImportStore;
}

/** One recognised folder: selection, name, link offer, role, size and how sure the scanner is. */
export const CandidateRow = memo(function CandidateRow({ candidate, offer, linked, active, locked, store }: CandidateRowProps) {
  const styles = useStyles();
  const { id, suggestedName } = candidate;
  const chip = STATUS_CHIPS[candidate.status] ?? STATUS_CHIPS.review;
  return (
    <TableRow className={mergeClasses(styles.row, active && styles.active)} aria-selected={active} onFocus={() => store.setActive(id)}>
      <TableCell className={styles.cell}>
        <Checkbox
          aria-label={`选择 ${suggestedName}`}
          checked={candidate.selected}
          disabled={locked}
          onChange={(_event, data) => store.editCandidate(id, { selected: data.checked === true })}
        />
      </TableCell>
      <TableCell>
        <div className={styles.nameCell}>
          <Input
            className={styles.name}
            aria-label="案件名称"
            value={suggestedName}
            disabled={locked}
            onChange={(_event, data) => store.editCandidate(id, { suggestedName: data.value })}
          />
          <Tooltip content={candidate.sourcePath} relationship="description">
            <Link as="button" className={styles.folder} onClick={() => store.setActive(id)}>
              {candidate.folderName}
            </Link>
          </Tooltip>
          {offer && (
            <Checkbox
              label={`关联到云端已有的「${offer.name}」，不新建`}
              checked={linked}
              disabled={locked}
              onChange={(_event, data) => store.setLinkChoice(id, data.checked === true)}
            />
          )}
        </div>
      </TableCell>
      <TableCell className={styles.cell}>
        <OptionSelect
          className={styles.role}
          ariaLabel={`${suggestedName}的代理角色`}
          placeholder={ROLE_PLACEHOLDER}
          value={matterRoleOf(candidate.role) ? candidate.role : ''}
          options={LOCAL_ROLES}
          disabled={linked || locked}
          onChange={(role) => store.editCandidate(id, { role })}
        />
      </TableCell>
      <TableCell className={styles.cell}>
        <span className={styles.files}>
          <Text>{candidate.fileCount} 份</Text>
          <Text size={200}>{sizeText(candidate.totalBytes)}</Text>
        </span>
      </TableCell>
      <TableCell className={styles.cell}>
        <StatusBadge variant={chip.tone}>{`${chip.label} · ${candidate.confidence}%`}</StatusBadge>
      </TableCell>
    </TableRow>
  );
});
