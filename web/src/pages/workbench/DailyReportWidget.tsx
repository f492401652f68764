import { Button, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { AlertCircle, Bell, CalendarDays, FileText, Paperclip } from 'lucide-react';
import { parseReportSections, reportChips, reportSummary, type DailyReport, type ReportItem, type ReportSection } from '../../features/workbench/workbenchModel';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel } from '../../shared/dates';
import type { WidgetLoad } from './useWidgetLoad';
import { WidgetFrame, WidgetState } from './WidgetFrame';

const useStyles = makeStyles({
  summary: { fontWeight: tokens.fontWeightSemibold },
  chips: { display: 'flex', flexWrap: 'wrap', gap: tokens.spacingHorizontalXS, padding: `${tokens.spacingVerticalXS} 0` },
  sections: { display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(220px, 1fr))', gap: tokens.spacingHorizontalM },
  section: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  sectionTitle: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS, color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  item: { justifyContent: 'flex-start', gap: tokens.spacingHorizontalXS, minWidth: 0, fontWeight: tokens.fontWeightRegular },
  itemName: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  muted: { color: tokens.colorNeutralForeground3 },
});

function SectionIcon({ section }: { section: ReportSection }) {
  if (section.kind === 'material') return <Paperclip size={14} />;
  if (section.kind === 'document') return <FileText size={14} />;
  if (section.title.includes('提醒')) return <Bell size={14} />;
  return <CalendarDays size={14} />;
}

export interface DailyReportWidgetProps {
  load: WidgetLoad<DailyReport>;
  onSchedule: () => void;
  onItem: (section: ReportSection, item: ReportItem) => void;
}

/** 办案日报: the service's report of the day, its counts and its items. */
export function DailyReportWidget({ load, onSchedule, onItem }: DailyReportWidgetProps) {
  const styles = useStyles();
  const report = load.data;
  let body;
  if (load.error) body = <WidgetState icon={<AlertCircle size={16} />} text={load.error} action={{ label: '重试', onClick: load.retry }} />;
  else if (report === null) body = <WidgetState icon={<CalendarDays size={16} />} text="正在生成日报…" />;
  else {
    const sections = parseReportSections(report.text);
    body = (
      <>
        <Text className={styles.summary}>{reportSummary(report)}</Text>
        <div className={styles.chips}>
          {reportChips(report.counts).map((chip) => (
            <StatusBadge key={chip.text} variant={chip.danger ? 'bad' : 'default'}>
              {chip.text}
            </StatusBadge>
          ))}
        </div>
        {sections.length === 0 ? (
          <Text className={styles.muted}>今天没有到期事项与新增内容，可以专注手头的案子。</Text>
        ) : (
          <div className={styles.sections}>
            {sections.map((section) => (
              <div key={section.title} className={styles.section} aria-label={section.title}>
                <span className={styles.sectionTitle}>
                  <SectionIcon section={section} />
                  {section.title}
                </span>
                {section.items.map((item, index) => (
                  <Tooltip key={index} content={section.kind === 'schedule' ? '查看日程' : '打开所在案件'} relationship="description">
                    <Button size="small" appearance="subtle" className={styles.item} onClick={() => onItem(section, item)}>
                      <span className={styles.itemName}>{item.name}</span>
                      {item.tag && <StatusBadge variant="ghost">{item.tag}</StatusBadge>}
                    </Button>
                  </Tooltip>
                ))}
              </div>
            ))}
          </div>
        )}
      </>
    );
  }
  return (
    <WidgetFrame title="办案日报" span={8} compact meta={report ? dayLabel(report.date) : undefined} action={{ label: '全部日程', onClick: onSchedule }}>
      {body}
    </WidgetFrame>
  );
}
