import { useId } from 'react';
import { Button, makeStyles } from '@fluentui/react-components';
import { DatePicker as FluentDatePicker, type CalendarStrings, type DatePickerProps as FluentProps } from '@fluentui/react-datepicker-compat';
import { X } from 'lucide-react';
import { DATE_PLACEHOLDER, pickerDay, pickerLabel, pickerValue, type DatePickerProps } from './datePickerValue';

const MONTHS = Array.from({ length: 12 }, (_, i) => `${i + 1}月`);
const WEEKDAY_CHARS = ['日', '一', '二', '三', '四', '五', '六'];

const STRINGS: CalendarStrings = {
  months: MONTHS,
  shortMonths: MONTHS,
  days: WEEKDAY_CHARS.map((c) => `星期${c}`),
  shortDays: WEEKDAY_CHARS,
  goToToday: '回到今天',
  prevMonthAriaLabel: '上个月',
  nextMonthAriaLabel: '下个月',
  prevYearAriaLabel: '上一年',
  nextYearAriaLabel: '下一年',
  prevYearRangeAriaLabel: '前十二年',
  nextYearRangeAriaLabel: '后十二年',
  closeButtonAriaLabel: '关闭',
  weekNumberFormatString: '第 {0} 周',
  selectedDateFormatString: '已选 {0}',
  todayDateFormatString: '今天 {0}',
  monthPickerHeaderAriaLabel: '{0}，选择年份',
  yearPickerHeaderAriaLabel: '{0}，选择月份',
  dayMarkedAriaLabel: '已标记',
};

const FORMATTING: NonNullable<FluentProps['dateTimeFormatter']> = {
  formatDay: (date) => String(date.getDate()),
  formatMonth: (date, strings) => strings.months[date.getMonth()],
  formatYear: (date) => `${date.getFullYear()}年`,
  formatMonthDayYear: (date) => pickerLabel(date),
  formatMonthYear: (date) => `${date.getFullYear()}年${date.getMonth() + 1}月`,
};

const MONDAY = 1;

const useStyles = makeStyles({
  field: { display: 'flex', alignItems: 'center', gap: '2px', minWidth: 0 },
  picker: { flex: '1 1 auto', minWidth: 0 },
});

/** The calendar drop-down behind DatePicker: Monday first, Chinese strings, no typing. */
export function CalendarField({ value, onChange, placeholder, ariaLabel, disabled }: DatePickerProps) {
  const styles = useStyles();
  const day = pickerDay(value);
  // A surrounding Field would name the input after its own label; the given name wins.
  const nameId = useId();
  return (
    <span className={styles.field}>
      {ariaLabel && (
        <span id={nameId} hidden>
          {ariaLabel}
        </span>
      )}
      <FluentDatePicker
        className={styles.picker}
        value={day}
        onSelectDate={(date) => onChange(pickerValue(date))}
        formatDate={(date) => pickerLabel(date)}
        allowTextInput={false}
        firstDayOfWeek={MONDAY}
        strings={STRINGS}
        dateTimeFormatter={FORMATTING}
        showGoToToday
        placeholder={placeholder ?? DATE_PLACEHOLDER}
        aria-label={ariaLabel}
        aria-labelledby={ariaLabel ? nameId : undefined}
        disabled={disabled}
      />
      {day && !disabled && (
        <Button appearance="subtle" size="small" aria-label="清除日期" icon={<X size={14} />} onClick={() => onChange('')} />
      )}
    </span>
  );
}
