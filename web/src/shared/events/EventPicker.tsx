import { useEffect, useMemo, useState } from 'react';
import { Button, Combobox, Option, OptionGroup, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import type { TrackEventType } from '../tracks';
import { filterGroups, groupEvents, quickPicks } from './eventCategories';

const useStyles = makeStyles({
  picker: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, minWidth: 0 },
  quick: { display: 'flex', flexWrap: 'wrap', gap: tokens.spacingHorizontalXS },
  pressed: { backgroundColor: tokens.colorBrandBackground2, border: `1px solid ${tokens.colorBrandStroke1}`, color: tokens.colorBrandForeground1 },
  box: { minWidth: 0, width: '100%' },
});

const NO_MATCH = '__no_match__';

export interface EventPickerProps {
  events: readonly TrackEventType[];
  stageCodes: readonly string[];
  /** The case's current stage: its category gives the quick picks. */
  stageCode: string | null;
  selected: string | null;
  onSelect: (code: string) => void;
  disabled?: boolean;
}

/** The event types of a track: quick picks for the current stage and a searchable list by category. */
export function EventPicker({ events, stageCodes, stageCode, selected, onSelect, disabled }: EventPickerProps) {
  const styles = useStyles();
  const groups = useMemo(() => groupEvents(events, stageCodes), [events, stageCodes]);
  const picks = useMemo(() => quickPicks(events, stageCode), [events, stageCode]);
  const selectedName = events.find((event) => event.code === selected)?.name ?? '';
  const [text, setText] = useState(selectedName);
  useEffect(() => setText(selectedName), [selectedName]);

  const filtering = text !== '' && text !== selectedName;
  const shown = filtering ? filterGroups(groups, text) : groups;

  return (
    <div className={mergeClasses('event-picker', styles.picker)}>
      {picks.length > 0 && (
        <div role="group" aria-label="常用事件" className={styles.quick}>
          {picks.map((event) => {
            const pressed = event.code === selected;
            return (
              <Button
                key={event.code}
                size="small"
                shape="circular"
                aria-pressed={pressed}
                disabled={disabled}
                className={mergeClasses(pressed && styles.pressed)}
                onClick={() => onSelect(event.code)}
              >
                {event.name}
              </Button>
            );
          })}
        </div>
      )}
      <Combobox
        freeform
        className={styles.box}
        aria-label="事件类型"
        placeholder="输入关键字，或从列表里选"
        // The long list shrinks to fit below or above its field instead of jumping to the window's side.
        positioning={{ fallbackPositions: ['above'] }}
        disabled={disabled}
        value={text}
        selectedOptions={selected ? [selected] : []}
        onChange={(event) => setText(event.target.value)}
        onBlur={() => setText(selectedName)}
        onOptionSelect={(_event, data) => {
          // Typing over the chosen name makes the box report a cleared selection: the choice stays.
          const chosen = events.find((event) => event.code === data.optionValue);
          if (!chosen) return;
          onSelect(chosen.code);
          setText(chosen.name);
        }}
      >
        {shown.length === 0 ? (
          <Option value={NO_MATCH} disabled>
            没有匹配的事件
          </Option>
        ) : (
          shown.map((group) => (
            <OptionGroup key={group.key} label={group.label}>
              {group.events.map((event) => (
                <Option key={event.code} value={event.code} text={event.name}>
                  {event.name}
                </Option>
              ))}
            </OptionGroup>
          ))
        )}
      </Combobox>
    </div>
  );
}
