import { useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Menu,
  MenuItem,
  MenuList,
  MenuPopover,
  MenuTrigger,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { FolderMinus, FolderPlus, MoreHorizontal, PencilLine, Trash2 } from 'lucide-react';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useStore } from '../../shared/store';
import type { CaseController } from './caseController';
import { CaseInfoDialog } from './CaseInfoDialog';

const useStyles = makeStyles({
  danger: { color: tokens.colorPaletteRedForeground1 },
  surface: { width: 'min(480px, calc(100vw - 48px))' },
  text: { margin: 0 },
});

type MenuDialog = 'edit' | 'unlink' | 'delete';

interface ConfirmProps {
  controller: CaseController;
  title: string;
  text: string;
  confirm: string;
  alert?: boolean;
  run: () => Promise<boolean>;
  onClose: () => void;
}

/** A confirmation that shows the controller's action error and holds its buttons while the operation runs. */
function ConfirmDialog({ controller, title, text, confirm, alert = false, run, onClose }: ConfirmProps) {
  const styles = useStyles();
  const actionError = useStore(controller.state, (s) => s.actionError);
  const [busy, setBusy] = useState(false);
  const close = () => {
    if (!busy) onClose();
  };
  const go = async () => {
    setBusy(true);
    const done = await run();
    setBusy(false);
    if (done) onClose();
  };
  return (
    <Dialog open modalType={alert ? 'alert' : 'modal'} onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>{title}</DialogTitle>
          <DialogContent>
            <p className={styles.text}>{text}</p>
            <ErrorBar message={actionError} />
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            <Button appearance="primary" disabled={busy} onClick={() => void go()}>
              {confirm}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}

export interface CaseMenuProps {
  controller: CaseController;
  /** Told when a dialog of the menu opens or closes: the page hides its own error bar meanwhile. */
  onDialogChange: (open: boolean) => void;
}

/** "更多操作": edit the case information, link or unlink the folder, delete the case. */
export function CaseMenu({ controller, onDialogChange }: CaseMenuProps) {
  const styles = useStyles();
  const item = useStore(controller.state, (s) => s.item);
  const loaded = useStore(controller.state, (s) => s.bundle !== null);
  const [dialog, setDialog] = useState<MenuDialog | null>(null);
  const name = item.name || '案件';

  const show = (next: MenuDialog | null) => {
    setDialog(next);
    onDialogChange(next !== null);
  };
  const choose = (run: () => void) => () => {
    controller.clearActionError();
    run();
  };

  return (
    <>
      <Menu positioning="below-end">
        <MenuTrigger disableButtonEnhancement>
          <Button appearance="secondary" icon={<MoreHorizontal size={16} />}>
            更多操作
          </Button>
        </MenuTrigger>
        <MenuPopover>
          <MenuList>
            <MenuItem icon={<PencilLine size={16} />} disabled={!loaded} onClick={choose(() => show('edit'))}>
              编辑案件信息
            </MenuItem>
            {item.localId ? (
              <MenuItem icon={<FolderMinus size={16} />} onClick={choose(() => show('unlink'))}>
                取消关联文件夹
              </MenuItem>
            ) : (
              <MenuItem icon={<FolderPlus size={16} />} onClick={choose(() => void controller.linkFolder())}>
                关联本机文件夹
              </MenuItem>
            )}
            <MenuItem className={styles.danger} icon={<Trash2 size={16} />} onClick={choose(() => show('delete'))}>
              删除案件
            </MenuItem>
          </MenuList>
        </MenuPopover>
      </Menu>
      {dialog === 'edit' && <CaseInfoDialog controller={controller} onClose={() => show(null)} />}
      {dialog === 'unlink' && (
        <ConfirmDialog
          controller={controller}
          title={`取消关联「${name}」的文件夹？`}
          text="只解除本机文件夹与这个案件的对应关系，不删除文件夹里的任何文件；已上传的材料仍在云端。"
          confirm="取消关联"
          run={controller.unlinkFolder}
          onClose={() => show(null)}
        />
      )}
      {dialog === 'delete' && (
        <ConfirmDialog
          controller={controller}
          alert
          title={`删除「${name}」？`}
          text={
            item.localId
              ? '案件连同任务、事件、提醒与案情草稿一起移入回收站；本机文件夹的关联一并解除，源文件夹不受影响。'
              : '案件连同任务、事件、提醒与案情草稿一起移入回收站。'
          }
          confirm="删除"
          run={controller.deleteCloud}
          onClose={() => show(null)}
        />
      )}
    </>
  );
}
