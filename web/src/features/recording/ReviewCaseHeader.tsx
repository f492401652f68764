import { Field, Input, Switch, makeStyles } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { CausePicker } from '../../shared/causes/CausePicker';
import { CASE_TYPE_OPTIONS, ROLE_OPTIONS } from '../../shared/caseTypes';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { EvidenceLinks } from './EvidenceLinks';
import type { SentenceRef } from './evidence';
import type { RecordingBrief } from './recordingTypes';
import type { CaseHeaderForm } from './reviewForm';
import { useCauseLookup } from './useCauseLookup';

const useStyles = makeStyles({
  grid: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(220px, 1fr))', gap: '12px' },
  wide: { gridColumn: '1 / -1' },
  switches: { display: 'flex', gap: '16px', flexWrap: 'wrap' },
});

export interface ReviewCaseHeaderProps {
  main: CloudApi['main'];
  header: CaseHeaderForm;
  matter: RecordingBrief['matter'];
  onChange: (fields: Partial<CaseHeaderForm>) => void;
  onSeek: (ref: SentenceRef) => void;
}

/** The new case's header as the interview suggested it, to correct before it is created. */
export function ReviewCaseHeader({ main, header, matter, onChange, onSeek }: ReviewCaseHeaderProps) {
  const styles = useStyles();
  useCauseLookup(main, header.caseType, { code: matter.causeCode, name: matter.causeName }, (cause) => onChange({ cause }));
  const causeHint = !header.cause && matter.causeName ? `谈话里提到「${matter.causeName}」，请在目录里选` : undefined;
  return (
    <div className={styles.grid}>
      <Field label="案件标题" required className={styles.wide}>
        <Input value={header.title} placeholder="如：张三诉李四买卖合同纠纷" onChange={(_e, data) => onChange({ title: data.value })} />
      </Field>
      <Field label="案件类型" required>
        <OptionSelect ariaLabel="案件类型" value={header.caseType} options={CASE_TYPE_OPTIONS} placeholder="请选择" onChange={(caseType) => onChange({ caseType, cause: null })} />
      </Field>
      <Field label="我方地位" required>
        <OptionSelect ariaLabel="我方地位" value={header.role} options={ROLE_OPTIONS} placeholder="请选择" onChange={(role) => onChange({ role })} />
      </Field>
      {header.caseType !== '' && (
        <div className={styles.wide}>
          <CausePicker key={header.caseType} main={main} caseType={header.caseType} value={header.cause} hint={causeHint} onChange={(cause) => onChange({ cause })} />
        </div>
      )}
      <Field label="法院">
        <Input value={header.court} onChange={(_e, data) => onChange({ court: data.value })} />
      </Field>
      <Field label="案号">
        <Input value={header.caseNo} onChange={(_e, data) => onChange({ caseNo: data.value })} />
      </Field>
      <div className={`${styles.switches} ${styles.wide}`}>
        <Switch label="小额诉讼" checked={header.smallClaims} onChange={(_e, data) => onChange({ smallClaims: data.checked })} />
        <Switch label="涉外" checked={header.foreignRelated} onChange={(_e, data) => onChange({ foreignRelated: data.checked })} />
      </div>
      <div className={styles.wide}>
        <EvidenceLinks evidence={matter.evidence} onSeek={onSeek} />
      </div>
    </div>
  );
}
