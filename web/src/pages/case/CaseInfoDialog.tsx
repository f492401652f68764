import { useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogTitle,
  Field,
  Input,
  MessageBar,
  MessageBarBody,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { useSessionServices } from '../../features/session/sessionServices';
import { CausePicker } from '../../shared/causes/CausePicker';
import { FormDialogSurface, SubmitButton } from '../../shared/controls/DialogForm';
import { dialogStackStyle, dialogSurfaceStyle } from '../../shared/controls/dialogStyles';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';
import { useStore } from '../../shared/store';
import { trackKey } from '../../shared/tracks';
import type { CaseController } from './caseController';
import { caseInfoChanges, caseInfoStart, type CaseInfoValues } from './caseInfoChanges';

const useStyles = makeStyles({
  surface: dialogSurfaceStyle('560px'),
  content: dialogStackStyle,
  pair: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(200px, 1fr))', gap: tokens.spacingHorizontalM },
});

const ROLE_OPTIONS = [
  { key: 'plaintiff', label: '原告' },
  { key: 'defendant', label: '被告' },
] as const;
type RoleKey = (typeof ROLE_OPTIONS)[number]['key'];
const isRoleKey = (role: string): role is RoleKey => ROLE_OPTIONS.some((option) => option.key === role);

const NOT_MODELLED = '这条程序线尚未建模，期限暂不自动生成';

export interface CaseInfoDialogProps {
  controller: CaseController;
  onClose: () => void;
}

/** "编辑案件信息": the loaded matter's fields; saves only what changed, through the controller. */
export function CaseInfoDialog({ controller, onClose }: CaseInfoDialogProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const bundle = useStore(controller.state, (s) => s.bundle);
  const tracks = useStore(controller.state, (s) => s.tracks);
  const actionError = useStore(controller.state, (s) => s.actionError);
  const [start] = useState<CaseInfoValues>(() => caseInfoStart(bundle?.detail.matter ?? {}, bundle?.cause ?? null));
  const [values, setValues] = useState<CaseInfoValues>(start);
  const [busy, setBusy] = useState(false);
  const caseType = typeof bundle?.detail.matter.caseType === 'string' ? bundle.detail.matter.caseType : '';

  const changes = caseInfoChanges(start, values);
  const canSave = Object.keys(changes).length > 0 && values.title.trim() !== '' && !busy;
  const roleWarning = values.role !== start.role && tracks[trackKey(caseType, values.role)] === null;
  const set = <K extends keyof CaseInfoValues>(key: K, value: CaseInfoValues[K]) => setValues((current) => ({ ...current, [key]: value }));

  const close = () => {
    if (!busy) onClose();
  };

  const save = async () => {
    setBusy(true);
    const saved = await controller.update(changes);
    setBusy(false);
    if (saved) onClose();
  };

  const text = (key: 'ourParty' | 'counterparty' | 'court' | 'caseNo', label: string, placeholder: string) => (
    <Field label={label}>
      <Input value={values[key]} placeholder={placeholder} disabled={busy} onChange={(_e, data) => set(key, data.value)} />
    </Field>
  );

  return (
    <Dialog open modalType="modal" onOpenChange={(_e, data) => !data.open && close()}>
      <FormDialogSurface surfaceClassName={styles.surface} onSubmit={() => void save()} disabled={!canSave}>
        <DialogBody>
          <DialogTitle>编辑案件信息</DialogTitle>
          <DialogContent className={styles.content}>
            <Field label="案件标题" required>
              <Input value={values.title} disabled={busy} onChange={(_e, data) => set('title', data.value)} />
            </Field>
            <Field label="我方角色" hint="改角色会切换程序线，已推导的期限按新程序线重算">
              <SegmentedChoice
                options={ROLE_OPTIONS}
                value={isRoleKey(values.role) ? values.role : null}
                onChange={(role) => set('role', role)}
                ariaLabel="我方角色"
              />
            </Field>
            {roleWarning && (
              <MessageBar intent="warning">
                <MessageBarBody>{NOT_MODELLED}</MessageBarBody>
              </MessageBar>
            )}
            <CausePicker main={api.main} caseType={caseType} value={values.cause} onChange={(cause) => set('cause', cause)} disabled={busy} />
            <div className={styles.pair}>
              {text('ourParty', '我方当事人', '如：青禾物业服务有限公司')}
              {text('counterparty', '对方当事人', '如：李某')}
            </div>
            <div className={styles.pair}>
              {text('court', '受理法院', '如：北京市朝阳区人民法院')}
              {text('caseNo', '案号', '如：(2026)京0105民初889号')}
            </div>
            <ErrorBar message={actionError} />
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            <SubmitButton disabled={!canSave}>{busy ? '保存中…' : '保存'}</SubmitButton>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
