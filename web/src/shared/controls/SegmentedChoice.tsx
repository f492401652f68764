import { Button, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';

export interface SegmentOption<K extends string> {
  key: K;
  label: string;
}

export interface SegmentedChoiceProps<K extends string> {
  options: readonly SegmentOption<K>[];
  value: K;
  onChange: (key: K) => void;
  ariaLabel: string;
  fill?: boolean;
}

const useStyles = makeStyles({
  group: {
    display: 'inline-flex',
    gap: '2px',
    padding: '2px',
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground3,
  },
  fill: { display: 'flex', width: '100%' },
  option: { minWidth: 0 },
  fillOption: { flex: '1 1 0' },
  active: {
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow2,
    fontWeight: tokens.fontWeightSemibold,
  },
});

export function SegmentedChoice<K extends string>({ options, value, onChange, ariaLabel, fill }: SegmentedChoiceProps<K>) {
  const styles = useStyles();
  return (
    <div role="radiogroup" aria-label={ariaLabel} className={mergeClasses(styles.group, fill && styles.fill)}>
      {options.map((option) => {
        const active = option.key === value;
        return (
          <Button
            key={option.key}
            role="radio"
            aria-checked={active}
            data-active={active ? 'true' : undefined}
            size="small"
            appearance="subtle"
            className={mergeClasses(styles.option, fill && styles.fillOption, active && styles.active)}
            onClick={() => {
              if (!active) onChange(option.key);
            }}
          >
            {option.label}
          </Button>
        );
      })}
    </div>
  );
}
