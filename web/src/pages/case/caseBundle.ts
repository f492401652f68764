import { gatherPages, type ApiRecord, type CloudApi } from '@vemo/norvane-api';
import type { MatterDetail } from '../../features/cases/caseListSnapshot';
import { hasCauseDictionary, loadCause, type CaseCause } from '../../shared/causes/caseCauses';
import type { MatterEvent } from '../../shared/events/matterEvent';
import type { Task, TaskReminder } from '../../shared/tasks';

/** Whether the matter's track applies, and why not when it does not. */
export interface MatterPlan extends ApiRecord {
  applicable?: boolean;
  reason?: string | null;
}

export type Reminder = TaskReminder;


/** What the case page loads from the cloud in one go. */
export interface CaseBundle {
  detail: MatterDetail;
  plan: MatterPlan;
  tasks: Task[];
  reminders: Reminder[];
  events: MatterEvent[];
  cause: CaseCause | null;
}

export type BundleCalls = Pick<
  CloudApi['main'],
  'getMatter' | 'getPlan' | 'listMatterTasks' | 'listReminders' | 'listEvents' | 'caseCause' | 'caseCauses'
>;

// Only the three case types with a dictionary have a cause; any failure simply leaves it out.
async function causeOfMatter(main: BundleCalls, matter: MatterDetail['matter']): Promise<CaseCause | null> {
  const caseType = typeof matter.caseType === 'string' ? matter.caseType : '';
  const code = typeof matter.causeCode === 'string' ? matter.causeCode : '';
  if (code === '' || !hasCauseDictionary(caseType)) return null;
  return loadCause(main, caseType, code).catch(() => null);
}

/** The matter with its plan, tasks, reminders and events (the five asked in parallel), then its cause. */
export async function loadCaseBundle(main: BundleCalls, matterId: string): Promise<CaseBundle> {
  const [detail, plan, tasks, reminders, events] = await Promise.all([
    main.getMatter(matterId) as Promise<unknown> as Promise<MatterDetail>,
    main.getPlan(matterId) as Promise<MatterPlan>,
    gatherPages((query) => main.listMatterTasks(matterId, query)) as Promise<Task[]>,
    gatherPages((query) => main.listReminders(matterId, query)) as Promise<Reminder[]>,
    gatherPages((query) => main.listEvents(matterId, query)) as Promise<MatterEvent[]>,
  ]);
  const cause = await causeOfMatter(main, detail.matter);
  return { detail: { ...detail, proceedings: detail.proceedings ?? [] }, plan, tasks, reminders, events, cause };
}
