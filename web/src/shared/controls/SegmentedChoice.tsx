import { useRef, type KeyboardEvent } from 'react';
import { Button, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';

export interface SegmentOption<K extends string> {
  key: K;
  label: string;
}

export interface SegmentedChoiceProps<K extends string> {
  options: readonly SegmentOption<K>[];
  /** The chosen key; null when none is chosen (a typed value that matches no option). */
  value: K | null;
  onChange: (key: K) => void;
  ariaLabel: string;
  fill?: boolean;
}

const useStyles = makeStyles({
  group: {
    display: 'inline-flex',
    flexWrap: 'wrap',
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

const STEPS: Readonly<Record<string, number>> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

/**
 * A radio group of small buttons. As in any radio group, Tab reaches only the chosen option (the first when
 * none is chosen) and the arrow keys move the choice, wrapping at either end.
 */
export function SegmentedChoice<K extends string>({ options, value, onChange, ariaLabel, fill }: SegmentedChoiceProps<K>) {
  const styles = useStyles();
  const buttons = useRef<(HTMLElement | null)[]>([]);
  buttons.current.length = options.length;
  const chosen = options.findIndex((option) => option.key === value);
  const tabStop = chosen >= 0 ? chosen : 0;

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = STEPS[event.key];
    if (step === undefined || options.length === 0) return;
    event.preventDefault();
    const from = buttons.current.findIndex((button) => button === event.target);
    const next = ((from >= 0 ? from : tabStop) + step + options.length) % options.length;
    buttons.current[next]?.focus();
    if (options[next].key !== value) onChange(options[next].key);
  };

  return (
    <div role="radiogroup" aria-label={ariaLabel} className={mergeClasses(styles.group, fill && styles.fill)} onKeyDown={onKeyDown}>
      {options.map((option, index) => {
        const active = index === chosen;
        return (
          <Button
            key={option.key}
            ref={(button) => {
              buttons.current[index] = button;
            }}
            role="radio"
            aria-checked={active}
            tabIndex={index === tabStop ? 0 : -1}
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
