import { useEffect, useEffectEvent, useState } from 'react';
import { Button, Checkbox, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { toast } from '../../shared/toast';
import { treatmentOf } from './dossierInput';
import { DOSSIER_FAILED, runDossier, type DossierCase, type DossierMaterial, type DossierRunDeps } from './dossierRun';

export const DOSSIER_INTRO = '生成带封面、案卷材料登记表、卷内目录、办案小结与连续页码、书签的卷宗 PDF。PDF 原件直接合并，图片整页放入，其它格式以占位页代替。';
export const NO_CLOUD_MATERIALS = '这个案件还没有归入云端的材料';

const useStyles = makeStyles({
  surface: { maxWidth: '640px', width: '100%' },
  content: dialogStackStyle,
  heading: { margin: 0, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold },
  list: { display: 'flex', flexDirection: 'column', maxHeight: '260px', overflowY: 'auto', gap: tokens.spacingVerticalXXS },
  item: { display: 'flex', flexDirection: 'column' },
  meta: { marginLeft: '32px', color: tokens.colorNeutralForeground3 },
  progress: { color: tokens.colorBrandForeground1 },
});

export interface DossierDialogProps {
  open: boolean;
  onClose: () => void;
  matterId: string | null;
  materials: readonly DossierMaterial[];
  /** Null while the matter detail has not loaded. */
  caseInfo: DossierCase | null;
  loadSummary: () => Promise<string>;
  deps: DossierRunDeps;
  reveal: (path: string) => void;
}

const fileNameOf = (path: string) => path.split(/[/\\]/).pop() || path;

/** "一键归档": the case's cloud materials, a closing summary, and the dossier PDF saved into Downloads. */
export function DossierDialog({ open, onClose, matterId, materials, caseInfo, loadSummary, deps, reveal }: DossierDialogProps) {
  const styles = useStyles();
  const [summary, setSummary] = useState('');
  const [summaryLoading, setSummaryLoading] = useState(false);
  const [unchecked, setUnchecked] = useState<ReadonlySet<string>>(new Set());
  const [progress, setProgress] = useState<string | null>(null);
  const working = progress !== null;

  const fetchSummary = useEffectEvent(loadSummary);

  useEffect(() => {
    if (!open) return;
    setSummary('');
    setUnchecked(new Set());
    setProgress(null);
    setSummaryLoading(true);
    let current = true;
    fetchSummary().then(
      (markdown) => current && setSummary(markdown),
      () => undefined,
    ).finally(() => current && setSummaryLoading(false));
    return () => {
      current = false;
    };
  }, [open]);

  const checked = materials.filter((material) => !unchecked.has(material.id));
  const toggle = (id: string, on: boolean) =>
    setUnchecked((current) => {
      const next = new Set(current);
      if (on) next.delete(id);
      else next.add(id);
      return next;
    });
  const close = () => {
    if (!working) onClose();
  };

  const generate = async () => {
    if (working) return;
    setProgress('准备中…');
    try {
      const result = await runDossier(deps, caseInfo, summary, checked, setProgress);
      toast.success(`已保存「${fileNameOf(result.savedPath)}」`, { action: { label: '在文件夹中显示', onClick: () => reveal(result.savedPath) } });
      if (result.uncovered.length > 0) toast.warn(`卷宗里这些字符没有可用的字体，显示为方框：${result.uncovered.join(' ')}`);
      setProgress(null);
      onClose();
    } catch (error) {
      setProgress(null);
      toast.error(userMessage(error, DOSSIER_FAILED));
    }
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_event, data) => !data.open && close()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>一键归档</DialogTitle>
          <DialogContent className={styles.content}>
            <Text block>{DOSSIER_INTRO}</Text>
            <h3 className={styles.heading}>办案小结</h3>
            <Textarea
              aria-label="办案小结"
              resize="vertical"
              rows={5}
              disabled={working}
              placeholder={summaryLoading ? '读取案情概览…' : '结案情况、办案要点、经验教训…支持 Markdown 标题与列表，留空则不出这一节'}
              value={summary}
              onChange={(_e, data) => setSummary(data.value)}
            />
            <h3 className={styles.heading}>
              材料 · 已选 {checked.length} / {materials.length}
            </h3>
            {materials.length === 0 ? (
              <Text>{NO_CLOUD_MATERIALS}</Text>
            ) : (
              <div className={styles.list}>
                {materials.map((material) => (
                  <div key={material.id} className={styles.item}>
                    <Checkbox
                      label={material.title || material.filename}
                      checked={!unchecked.has(material.id)}
                      disabled={working}
                      onChange={(_e, data) => toggle(material.id, data.checked === true)}
                    />
                    <Text size={200} className={styles.meta}>
                      {[material.category, treatmentOf(material.contentType)].filter((part) => part !== '').join(' · ')}
                    </Text>
                  </div>
                ))}
              </div>
            )}
            {progress && (
              <Text role="status" className={styles.progress}>
                {progress}
              </Text>
            )}
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={working} onClick={close}>
              取消
            </Button>
            {/* Focusable while it works: a disabled button drops the focus out of the dialog, and Escape with it. */}
            <Button appearance="primary" disabled={!working && (checked.length === 0 || !matterId)} disabledFocusable={working} onClick={() => void generate()}>
              生成卷宗 PDF
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
