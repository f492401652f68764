import { useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Spinner,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { LocalCase } from '../../platform/bridgeRecords';
import { bindCloudCase, deleteLocalCase } from '../../platform/caseBridge';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { toast } from '../../shared/toast';
import { createCloudCaseForLocal } from './cloudSync';
import { LOCAL_ROLES, matterRoleOf, ROLE_PLACEHOLDER } from './localRoles';

export const SYNC_ACTION_FAILED = '操作失败，请重试';

const useStyles = makeStyles({
  surface: { width: 'min(720px, calc(100vw - 48px))', maxWidth: 'none' },
  rows: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, margin: `${tokens.spacingVerticalM} 0`, padding: 0 },
  row: {
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 1fr) 150px auto',
    alignItems: 'center',
    gap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
    listStyle: 'none',
  },
  names: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  path: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', color: tokens.colorNeutralForeground3 },
  role: { minWidth: 0 },
  buttons: { display: 'flex', gap: tokens.spacingHorizontalS },
});

export interface RegistrationSyncDialogProps {
  /** The cloud's main service, where the new cases go. */
  main: CloudApi['main'];
  /** Registrations without cloud case (the snapshot's `pendingLocals`). */
  registrations: readonly LocalCase[];
  open: boolean;
  onClose: () => void;
  /** A registration got its case or was removed: the case list reloads. */
  onChanged: () => void;
}

/** The role a row shows: the user's choice, else the registration's own role when it makes a matter. */
function shownRole(registration: LocalCase, chosen: Readonly<Record<string, string>>): string {
  return chosen[registration.id] ?? (matterRoleOf(registration.role) ? registration.role : '');
}

/** Older registrations without cloud case: create one for each, or remove the registration. One row at a time. */
export function RegistrationSyncDialog({ main, registrations, open, onClose, onChanged }: RegistrationSyncDialogProps) {
  const styles = useStyles();
  const [chosen, setChosen] = useState<Record<string, string>>({});
  const [working, setWorking] = useState<{ id: string; action: 'create' | 'remove' } | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Rows handled here leave at once: the list itself changes only when the case list has reloaded.
  const [handled, setHandled] = useState<ReadonlySet<string>>(new Set());
  const rows = registrations.filter((registration) => !handled.has(registration.id));
  const busy = working !== null;

  const run = async (registration: LocalCase, action: 'create' | 'remove', work: () => Promise<void>, done: string) => {
    setError(null);
    setWorking({ id: registration.id, action });
    try {
      await work();
      setHandled((previous) => new Set(previous).add(registration.id));
      toast.success(done);
      onChanged();
    } catch (failure) {
      setError(`「${registration.name}」：${userMessage(failure, SYNC_ACTION_FAILED)}`);
    } finally {
      setWorking(null);
    }
  };

  const create = (registration: LocalCase) => {
    const mapping = matterRoleOf(shownRole(registration, chosen));
    if (!mapping) return;
    void run(
      registration,
      'create',
      async () => void (await createCloudCaseForLocal({ main, bindCloudCase, deleteLocalCase }, registration, mapping, null)),
      `「${registration.name}」已创建到云端`,
    );
  };

  const remove = (registration: LocalCase) =>
    void run(registration, 'remove', () => deleteLocalCase(registration.id), `已移除「${registration.name}」的登记，源文件夹未改动`);

  const close = () => {
    if (!busy) onClose();
  };

  return (
    <Dialog open={open && rows.length > 0} modalType="modal" onOpenChange={(_event, data) => !data.open && close()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>还没有云端案件的本机登记</DialogTitle>
          <DialogContent>
            <Text as="p">
              这些文件夹是旧版本登记的，当时没有建云端案件，所以列表里看不到。 选好代理角色创建云端案件后会自动关联文件夹；不需要的直接移除登记，源文件夹都不受影响。
            </Text>
            <ul className={styles.rows} aria-label="本机登记">
              {rows.map((registration) => {
                const role = shownRole(registration, chosen);
                const mine = working?.id === registration.id;
                return (
                  <li key={registration.id} className={styles.row}>
                    <div className={styles.names}>
                      <Text weight="semibold">{registration.name}</Text>
                      <Text size={200} className={styles.path} title={registration.sourcePath}>
                        {registration.sourcePath}
                      </Text>
                    </div>
                    <OptionSelect
                      className={styles.role}
                      ariaLabel={`${registration.name}的代理角色`}
                      placeholder={ROLE_PLACEHOLDER}
                      value={role}
                      options={LOCAL_ROLES}
                      disabled={busy}
                      onChange={(value) => setChosen((previous) => ({ ...previous, [registration.id]: value }))}
                    />
                    <div className={styles.buttons}>
                      <Button
                        appearance="primary"
                        disabled={busy || !matterRoleOf(role)}
                        icon={mine && working?.action === 'create' ? <Spinner size="tiny" /> : undefined}
                        onClick={() => create(registration)}
                      >
                        {mine && working?.action === 'create' ? '创建中…' : '创建云端案件'}
                      </Button>
                      <Button disabled={busy} onClick={() => remove(registration)}>
                        移除登记
                      </Button>
                    </div>
                  </li>
                );
              })}
            </ul>
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              关闭
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
