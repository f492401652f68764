import { Button, Field, Input, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Plus, Trash2 } from 'lucide-react';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { DETAIL_FIELDS, ENTITY_OPTIONS, SIDE_OPTIONS } from './recordingLabels';
import { otherDetails, type PartyForm } from './reviewForm';

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column', gap: '8px' },
  head: { display: 'flex', alignItems: 'center', justifyContent: 'space-between' },
  list: { display: 'flex', flexDirection: 'column', gap: '10px', listStyle: 'none', margin: 0, padding: 0 },
  party: { display: 'flex', flexDirection: 'column', gap: '8px', padding: '10px 12px', borderRadius: tokens.borderRadiusMedium, border: `1px solid ${tokens.colorNeutralStroke2}` },
  line: { display: 'flex', flexWrap: 'wrap', gap: '8px', alignItems: 'center' },
  choice: { minWidth: '0', width: '120px', flex: '0 0 auto' },
  name: { flex: '1 1 160px', minWidth: '120px' },
  details: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(200px, 1fr))', gap: '8px' },
  other: { display: 'grid', gridTemplateColumns: 'max-content minmax(0, 1fr)', columnGap: '12px', rowGap: '2px', margin: 0 },
  pair: { display: 'contents' },
  value: { margin: 0, overflowWrap: 'anywhere' },
  muted: { color: tokens.colorNeutralForeground3 },
});

export interface ReviewPartiesProps {
  parties: PartyForm[];
  onChange: (parties: PartyForm[]) => void;
}

const detailText = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? String(value) : null);

/** The parties the interview named: side, name, kind and what is known of them. */
export function ReviewParties({ parties, onChange }: ReviewPartiesProps) {
  const styles = useStyles();
  const edit = (key: number, fields: Partial<PartyForm>) => onChange(parties.map((party) => (party.key === key ? { ...party, ...fields } : party)));
  const add = () =>
    onChange([...parties, { key: Math.max(0, ...parties.map((p) => p.key)) + 1, side: 'opposing', name: '', entityType: 'natural', details: {} }]);

  return (
    <section className={styles.section} aria-label="当事人">
      <div className={styles.head}>
        <Text weight="semibold" size={400}>
          当事人
        </Text>
        <Button size="small" icon={<Plus size={14} />} onClick={add}>
          添加
        </Button>
      </div>
      {parties.length === 0 && <Text className={styles.muted}>没有识别出当事人</Text>}
      <ul className={styles.list}>
        {parties.map((party) => {
          const other = otherDetails(party.details);
          return (
            <li key={party.key} className={styles.party}>
              <div className={styles.line}>
                <OptionSelect className={styles.choice} ariaLabel="当事人地位" value={party.side} options={SIDE_OPTIONS} onChange={(side) => edit(party.key, { side: side as PartyForm['side'] })} />
                <Input className={styles.name} aria-label="姓名 / 单位名" placeholder="姓名 / 单位名" value={party.name} onChange={(_e, data) => edit(party.key, { name: data.value })} />
                <OptionSelect
                  className={styles.choice}
                  ariaLabel="主体类型"
                  value={party.entityType}
                  options={ENTITY_OPTIONS}
                  onChange={(entityType) => edit(party.key, { entityType: entityType as PartyForm['entityType'] })}
                />
                <Button appearance="subtle" icon={<Trash2 size={16} />} aria-label="删除当事人" title="删除当事人" onClick={() => onChange(parties.filter((p) => p.key !== party.key))} />
              </div>
              <div className={styles.details}>
                {DETAIL_FIELDS.filter((field) => detailText(party.details[field.key]) !== null).map((field) => (
                  <Field key={field.key} label={field.label} size="small">
                    <Input
                      size="small"
                      value={detailText(party.details[field.key]) ?? ''}
                      onChange={(_e, data) => edit(party.key, { details: { ...party.details, [field.key]: data.value } })}
                    />
                  </Field>
                ))}
              </div>
              {other.length > 0 && (
                <div>
                  <Text size={200} weight="semibold">
                    其他信息
                  </Text>
                  <dl className={styles.other}>
                    {other.map(([key, value]) => (
                      <div key={key} className={styles.pair}>
                        <dt className={styles.muted}>{key}</dt>
                        <dd className={styles.value}>{value.trim()}</dd>
                      </div>
                    ))}
                  </dl>
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
