import { useEffect, useMemo, useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FileSearch, Plus } from 'lucide-react';
import { DeletePartyDialog } from '../../../features/parties/DeletePartyDialog';
import { ExtractPartiesDialog } from '../../../features/parties/ExtractPartiesDialog';
import { PartyDialog } from '../../../features/parties/PartyDialog';
import { PartyRow } from '../../../features/parties/PartyRow';
import type { Party } from '../../../features/parties/parties';
import { createPartiesStore } from '../../../features/parties/partiesStore';
import { useSessionServices } from '../../../features/session/sessionServices';
import { VoiceFill } from '../../../features/voice/VoiceFill';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { tabStyle } from '../../../shared/controls/tabStyles';
import { useStore } from '../../../shared/store';
import type { CaseController } from '../caseController';
import { LoadFailure } from './LoadFailure';
import { TabSection } from './TabSection';

const useStyles = makeStyles({
  tab: tabStyle,
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

type OpenDialog = { name: 'party'; party: Party | null } | { name: 'extract' } | { name: 'delete'; party: Party } | null;

/** 当事人: the case's parties, entered by hand or extracted from analysed materials, in the case's own order. */
export function PartiesTab({ controller }: { controller: CaseController }) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [store] = useState(() => createPartiesStore(api.main.container({ kind: 'matter', id: controller.matterId }).parties));
  const { parties, loadError, busy, error } = useStore(store.state, (s) => s);
  const materials = useStore(controller.materials.state, (s) => s.materials);
  const analysed = useMemo(
    () => materials.filter((m) => m.analysisStatus === 'completed').map((m) => ({ id: m.id, title: m.title || m.filename })),
    [materials],
  );
  const [dialog, setDialog] = useState<OpenDialog>(null);

  useEffect(() => {
    void store.load();
  }, [store]);

  const closeDialog = () => {
    setDialog(null);
    store.clearError();
  };

  let list;
  if (parties === null && loadError) {
    list = <LoadFailure title="当事人加载失败" message={loadError} onRetry={() => void store.load()} />;
  } else if (parties === null) {
    list = <Spinner size="small" label="加载当事人…" labelPosition="after" />;
  } else if (parties.length === 0) {
    list = <Text className={styles.empty}>还没有登记当事人。可以手动新增，或从已解析的材料里抽取；文书起草会引用这里的信息。</Text>;
  } else {
    list = parties.map((party, index) => (
      <PartyRow
        key={party.id}
        party={party}
        first={index === 0}
        last={index === parties.length - 1}
        busy={busy}
        onMove={(direction) => void store.move(index, direction)}
        onEdit={() => setDialog({ name: 'party', party })}
        onDelete={() => setDialog({ name: 'delete', party })}
      />
    ));
  }

  return (
    <div className={styles.tab}>
      {dialog === null && <ErrorBar message={error} onDismiss={store.clearError} />}
      <TabSection
        title={`当事人 · ${parties?.length ?? 0}`}
        actions={
          <>
            <Button size="small" icon={<FileSearch size={14} />} disabled={busy} onClick={() => setDialog({ name: 'extract' })}>
              从材料抽取
            </Button>
            <Button size="small" appearance="primary" icon={<Plus size={14} />} disabled={busy} onClick={() => setDialog({ name: 'party', party: null })}>
              新增当事人
            </Button>
          </>
        }
      >
        {list}
      </TabSection>
      <PartyDialog
        open={dialog?.name === 'party'}
        party={dialog?.name === 'party' ? dialog.party : null}
        error={dialog?.name === 'party' ? error : null}
        onSave={(body) => (dialog?.name === 'party' && dialog.party ? store.edit(dialog.party, body) : store.add(body))}
        onClose={closeDialog}
        voice={(host) => <VoiceFill {...host} />}
      />
      <ExtractPartiesDialog
        open={dialog?.name === 'extract'}
        materials={analysed}
        importError={dialog?.name === 'extract' ? error : null}
        onExtract={store.extract}
        onImport={store.importCandidates}
        onClose={closeDialog}
      />
      <DeletePartyDialog
        party={dialog?.name === 'delete' ? dialog.party : null}
        error={dialog?.name === 'delete' ? error : null}
        onDelete={store.remove}
        onClose={closeDialog}
      />
    </div>
  );
}
