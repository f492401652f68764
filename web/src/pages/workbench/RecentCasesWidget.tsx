import { ChevronRight, Briefcase } from 'lucide-react';
import type { CaseItem } from '../../features/cases/caseListSnapshot';
import { dayLabel } from '../../shared/dates';
import { useRowStyles } from './rowStyles';
import { WidgetFrame, WidgetState } from './WidgetFrame';

const STATUS_LABELS: Readonly<Record<string, string>> = { active: '办理中', closed: '已结案' };
const SHOWN = 5;

export function caseAvatar(name: string): string {
  const han = /[\u4e00-\u9fff]/.exec(name);
  return han ? han[0] : name.charAt(0) || '案';
}

/** The five cases updated last. */
export function recentCases(cases: readonly CaseItem[]): CaseItem[] {
  return [...cases].sort((a, b) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0)).slice(0, SHOWN);
}

export interface RecentCasesWidgetProps {
  cases: readonly CaseItem[];
  loading: boolean;
  onOpen: (item: CaseItem) => void;
  onAll: () => void;
  onNewCase: () => void;
}

/** 最近案件. */
export function RecentCasesWidget({ cases, loading, onOpen, onAll, onNewCase }: RecentCasesWidgetProps) {
  const styles = useRowStyles();
  const shown = recentCases(cases);
  return (
    <WidgetFrame title="最近案件" span={8} action={{ label: '查看全部', onClick: onAll }}>
      {shown.length === 0 ? (
        loading ? (
          <WidgetState icon={<Briefcase size={16} />} text="正在加载…" />
        ) : (
          <WidgetState
            icon={<Briefcase size={16} />}
            text="还没有案件。新建一个，或从「导入」把本机文件夹建成案件。"
            action={{ label: '新建案件', onClick: onNewCase }}
          />
        )
      ) : (
        <div className={styles.list}>
          {shown.map((item) => (
            <button key={item.id} type="button" className={`${styles.row} ${styles.clickable}`} onClick={() => onOpen(item)}>
              <span className={styles.avatar} aria-hidden>
                {caseAvatar(item.name)}
              </span>
              <span className={styles.text}>
                <span className={styles.title}>{item.name}</span>
                <span className={styles.sub}>{`${item.roleLabel} · ${dayLabel(item.updatedAt)} 更新 · ${STATUS_LABELS[item.status] ?? item.status}`}</span>
              </span>
              <span className={styles.icon}>
                <ChevronRight size={16} />
              </span>
            </button>
          ))}
        </div>
      )}
    </WidgetFrame>
  );
}
