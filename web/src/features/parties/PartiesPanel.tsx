import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FileSearch, Plus } from 'lucide-react';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { LoadFailure } from '../../shared/controls/LoadFailure';
import { TabSection } from '../../shared/controls/TabSection';
import { tabStyle } from '../../shared/controls/tabStyles';
import { useRegisterDialog } from '../../shared/hooks/useRegisterDialog';
import type { VoiceFillSlot } from '../../shared/hooks/useVoiceFilled';
import { useStore } from '../../shared/store';
import { DeletePartyDialog } from './DeletePartyDialog';
import { ExtractPartiesDialog, type ExtractableMaterial } from './ExtractPartiesDialog';
import { PartyDialog } from './PartyDialog';
import { PartyRow } from './PartyRow';
import type { Party } from './parties';
import type { PartiesStore } from './partiesStore';

const useStyles = makeStyles({
  tab: tabStyle,
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

const EMPTY_CASE = '还没有登记当事人。可以手动新增，或从已解析的材料里抽取；文书起草会引用这里的信息。';
const NO_MATERIALS: readonly ExtractableMaterial[] = [];
const EMPTY_WORKSPACE = '还没有当事人；归入案件时会合并到案件当事人。';

export interface PartiesPanelProps {
  store: PartiesStore;
  /** The analysed materials extraction may read (a case's register only). */
  analysed?: readonly ExtractableMaterial[];
  /** No adding and no row buttons. */
  readOnly?: boolean;
  voice?: VoiceFillSlot;
}

type OpenDialog = { name: 'party'; party: Party | null } | { name: 'extract' } | { name: 'delete'; party: Party };

/** "当事人 · {n}": the container's parties, loaded when the panel shows, with their dialogs. */
export function PartiesPanel({ store, analysed = NO_MATERIALS, readOnly = false, voice }: PartiesPanelProps) {
  const styles = useStyles();
  const { parties, loadError, busy, error } = useStore(store.state, (s) => s);
  const { dialog, setDialog, closeDialog } = useRegisterDialog<OpenDialog>(store);
  const arrange = store.canArrange && !readOnly;

  let list;
  if (parties === null && loadError) {
    list = <LoadFailure title="当事人加载失败" message={loadError} onRetry={() => void store.load()} />;
  } else if (parties === null) {
    list = <Spinner size="small" label="加载当事人…" labelPosition="after" />;
  } else if (parties.length === 0) {
    list = <Text className={styles.empty}>{store.canArrange ? EMPTY_CASE : EMPTY_WORKSPACE}</Text>;
  } else {
    list = parties.map((party, index) => (
      <PartyRow
        key={party.id}
        party={party}
        first={index === 0}
        last={index === parties.length - 1}
        busy={busy}
        onMove={arrange ? (direction) => void store.move(index, direction) : undefined}
        onEdit={arrange ? () => setDialog({ name: 'party', party }) : undefined}
        onDelete={readOnly ? undefined : () => setDialog({ name: 'delete', party })}
      />
    ));
  }

  return (
    <div className={styles.tab}>
      {dialog === null && <ErrorBar message={error} onDismiss={store.clearError} />}
      <TabSection
        title={`当事人 · ${parties?.length ?? 0}`}
        actions={
          !readOnly && (
            <>
              {store.canArrange && (
                <Button size="small" icon={<FileSearch size={14} />} disabled={busy} onClick={() => setDialog({ name: 'extract' })}>
                  从材料抽取
                </Button>
              )}
              <Button size="small" appearance="primary" icon={<Plus size={14} />} disabled={busy} onClick={() => setDialog({ name: 'party', party: null })}>
                新增当事人
              </Button>
            </>
          )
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
        voice={voice}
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
