import { useEffect, useEffectEvent, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Field, Text } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import type { MaterialRow } from './materialRows';
import type { TransferMode } from './materialsStore';
import type { TransferTarget } from './transferTargets';

export interface MaterialTransfer {
  material: MaterialRow;
  mode: TransferMode;
}

export interface MaterialTransferDialogProps {
  /** The material and copy or move; the dialog shows while there is one. */
  transfer: MaterialTransfer | null;
  loadTargets: () => Promise<TransferTarget[]>;
  onTransfer: (id: string, mode: TransferMode, to: { type: TransferTarget['type']; id: string }) => Promise<void>;
  onClose: () => void;
}

const TEXTS: Record<TransferMode, { verb: string; busy: string; note: string; failed: string }> = {
  copy: { verb: '复制', busy: '复制中…', note: '目标容器共享这份材料的识别与解析结果，不会重复解析。', failed: '复制失败' },
  move: { verb: '移动', busy: '移动中…', note: '移动后本案不再保留这份材料；同一容器内不能移动。', failed: '移动失败' },
};

const keyOf = (target: TransferTarget) => `${target.type}:${target.id}`;

/** Copies or moves a material to another case or an active workspace. */
export function MaterialTransferDialog({ transfer, loadTargets, onTransfer, onClose }: MaterialTransferDialogProps) {
  const [targets, setTargets] = useState<TransferTarget[] | null>(null);
  const [chosen, setChosen] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const fetchTargets = useEffectEvent(loadTargets);

  useEffect(() => {
    setTargets(null);
    setBusy(false);
    setError(null);
    if (!transfer) return;
    let current = true;
    fetchTargets().then(
      (loaded) => {
        if (!current) return;
        setTargets(loaded);
        setChosen(loaded[0] ? keyOf(loaded[0]) : '');
      },
      (failure) => {
        if (!current) return;
        setTargets([]);
        setError(userMessage(failure, '目标列表加载失败'));
      },
    );
    return () => {
      current = false;
    };
  }, [transfer]);

  const texts = TEXTS[transfer?.mode ?? 'copy'];
  const target = targets?.find((candidate) => keyOf(candidate) === chosen);
  const close = () => {
    if (!busy) onClose();
  };
  const send = async () => {
    if (!transfer || !target || busy) return;
    setBusy(true);
    setError(null);
    try {
      await onTransfer(transfer.material.id, transfer.mode, { type: target.type, id: target.id });
      setBusy(false);
      onClose();
    } catch (failure) {
      setBusy(false);
      setError(userMessage(failure, texts.failed));
    }
  };

  return (
    <Dialog open={transfer !== null} modalType="modal" onOpenChange={(_event, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{transfer ? `${texts.verb}「${transfer.material.title}」到…` : ''}</DialogTitle>
          <DialogContent>
            <Text block>{texts.note}</Text>
            {targets === null ? (
              <Text block>加载目标…</Text>
            ) : targets.length === 0 ? (
              !error && <Text block>没有其他案件或工作区可选</Text>
            ) : (
              <Field label="目标">
                <OptionSelect
                  value={chosen}
                  onChange={setChosen}
                  options={targets.map((candidate) => ({ value: keyOf(candidate), label: candidate.label }))}
                  ariaLabel="目标"
                />
              </Field>
            )}
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={busy} onClick={close}>
              取消
            </Button>
            <Button appearance="primary" disabled={busy || !target} onClick={() => void send()}>
              {busy ? texts.busy : texts.verb}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
