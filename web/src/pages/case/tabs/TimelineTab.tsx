import { useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Plus } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { AiSnapshotView, EvidenceMatrixView, PanoramaView, RelationGraphView } from '../../../features/timeline/DerivedViews';
import { EventRows } from '../../../features/timeline/EventRows';
import { RecordEventDialog } from '../../../features/timeline/RecordEventDialog';
import { RevokeEventDialog } from '../../../features/timeline/RevokeEventDialog';
import { SegmentedChoice } from '../../../shared/controls/SegmentedChoice';
import { tabStyle } from '../../../shared/controls/tabStyles';
import type { MatterEvent } from '../../../shared/events/matterEvent';
import { useStore } from '../../../shared/store';
import { BUNDLE_FAILED, type CaseController } from '../caseController';
import type { CaseDerived } from '../caseDerived';
import { LoadFailure } from '../../../shared/controls/LoadFailure';

const useStyles = makeStyles({
  tab: tabStyle,
  head: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', flexWrap: 'wrap', gap: tokens.spacingHorizontalM },
  title: { margin: 0, fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold },
  note: { color: tokens.colorNeutralForeground3 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalL} 0` },
});

const VIEWS = [
  { key: 'events', label: '案件事件' },
  { key: 'full', label: '全景' },
  { key: 'relations', label: '关系图' },
  { key: 'evidence', label: '证据矩阵' },
  { key: 'snapshot', label: 'AI 画像' },
] as const;
type TimelineView = (typeof VIEWS)[number]['key'];

export interface TimelineTabProps {
  controller: CaseController;
  /** The cloud calls of the derived views. */
  main: CloudApi['main'];
  derived: CaseDerived;
  /** Told when one of the tab's dialogs opens or closes (the page then hides its own error bar). */
  onDialogChange: (open: boolean) => void;
}

/** 时间线: the view switch over the case's events, with recording and revoking. */
export function TimelineTab({ controller, main, derived, onDialogChange }: TimelineTabProps) {
  const styles = useStyles();
  const events = useStore(controller.state, (s) => s.bundle?.events ?? null);
  const cloudState = useStore(controller.state, (s) => s.cloudState);
  const cloudError = useStore(controller.state, (s) => s.cloudError);
  const actionError = useStore(controller.state, (s) => s.actionError);
  const [view, setView] = useState<TimelineView>('events');
  const [recording, setRecording] = useState(false);
  const [revoking, setRevoking] = useState<MatterEvent | null>(null);
  const { track, stageCode } = derived;
  const matterId = controller.matterId;

  const openDialog = (open: () => void) => {
    controller.clearActionError();
    open();
    onDialogChange(true);
  };
  const closeDialogs = () => {
    setRecording(false);
    setRevoking(null);
    onDialogChange(false);
  };

  let action;
  if (track === null) action = <Text className={styles.note}>程序线尚未建模，暂不能记录事件</Text>;
  else if (track === undefined) action = <Text className={styles.note}>轨道信息不可用，暂不能记录事件</Text>;
  else {
    action = (
      <Button appearance="primary" icon={<Plus size={16} />} onClick={() => openDialog(() => setRecording(true))}>
        记录事件
      </Button>
    );
  }

  let body;
  if (cloudState === 'loading' || (cloudState === 'ready' && events === null)) {
    body = <Spinner size="small" label="正在加载时间线…" labelPosition="after" />;
  } else if (cloudState === 'error' && events === null) {
    body = <LoadFailure title={BUNDLE_FAILED} message={cloudError} onRetry={() => void controller.reload()} />;
  } else if (!events || events.length === 0) {
    body = <Text className={styles.empty}>还没有记录事件。点「记录事件」，期限会按办案轨道自动推导。</Text>;
  } else {
    body = <EventRows events={events} track={track} onRevoke={(event) => openDialog(() => setRevoking(event))} />;
  }

  return (
    <div className={styles.tab}>
      <SegmentedChoice options={VIEWS} value={view} onChange={setView} ariaLabel="时间线视图" />
      {view === 'full' && <PanoramaView main={main} matterId={matterId} />}
      {view === 'relations' && <RelationGraphView main={main} matterId={matterId} />}
      {view === 'evidence' && <EvidenceMatrixView main={main} matterId={matterId} />}
      {view === 'snapshot' && <AiSnapshotView main={main} matterId={matterId} track={track} />}
      {view === 'events' && (
        <>
          <div className={styles.head}>
            <h3 className={styles.title}>案件事件 · {events?.length ?? 0}</h3>
            {action}
          </div>
          {body}
        </>
      )}
      {track && (
        <RecordEventDialog
          open={recording}
          track={track}
          stageCode={stageCode}
          actionError={actionError}
          onRecord={controller.record}
          onClose={closeDialogs}
        />
      )}
      <RevokeEventDialog event={revoking} track={track} actionError={actionError} onRevoke={controller.revoke} onClose={closeDialogs} />
    </div>
  );
}
