import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { Button, Checkbox, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text, makeStyles, tokens } from '@fluentui/react-components';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { candidateLine, type PartyCandidate } from './parties';
import type { Extraction, ImportedCandidates } from './partiesStore';

const useStyles = makeStyles({
  content: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  subtitle: { color: tokens.colorNeutralForeground3 },
  list: { display: 'flex', flexDirection: 'column', maxHeight: '46vh', overflowY: 'auto' },
  candidate: { display: 'flex', alignItems: 'flex-start', gap: tokens.spacingHorizontalXS },
  candidateText: { display: 'flex', flexDirection: 'column', paddingTop: '6px', minWidth: 0 },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  done: { color: tokens.colorPaletteGreenForeground1, fontSize: tokens.fontSizeBase200 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalS} 0` },
});

export interface ExtractableMaterial {
  id: string;
  title: string;
}

export interface ExtractPartiesDialogProps {
  open: boolean;
  /** The case's materials whose analysis has completed. */
  materials: readonly ExtractableMaterial[];
  /** The register's last write failure, shown on the second step. */
  importError: string | null;
  onExtract: (materialIds: string[]) => Promise<Extraction>;
  onImport: (candidates: PartyCandidate[], imported: ImportedCandidates) => Promise<boolean>;
  onClose: () => void;
}

type Step = { name: 'materials' } | { name: 'candidates'; candidates: PartyCandidate[] };

/** "从材料抽取当事人": choose analysed materials, then the candidates to add to the case. */
export function ExtractPartiesDialog({ open, materials, importError, onExtract, onImport, onClose }: ExtractPartiesDialogProps) {
  const styles = useStyles();
  const [step, setStep] = useState<Step>({ name: 'materials' });
  const [chosenMaterials, setChosenMaterials] = useState<ReadonlySet<string>>(new Set());
  const [chosen, setChosen] = useState<ReadonlySet<PartyCandidate>>(new Set());
  const [busy, setBusy] = useState(false);
  const [extractError, setExtractError] = useState<string | null>(null);
  // Candidates created by an import that stopped part-way: shown as added, never sent again.
  const imported = useRef<ImportedCandidates>(new Set());

  // The materials are read when the dialog opens; a later change does not reset a step in progress.
  const reset = useEffectEvent(() => {
    setStep({ name: 'materials' });
    setChosenMaterials(new Set(materials.map((material) => material.id)));
    setChosen(new Set());
    setBusy(false);
    setExtractError(null);
    imported.current = new Set();
  });
  useEffect(() => {
    if (open) reset();
  }, [open]);

  const toggle = <T,>(set: ReadonlySet<T>, item: T, on: boolean): Set<T> => {
    const next = new Set(set);
    if (on) next.add(item);
    else next.delete(item);
    return next;
  };
  const close = () => {
    if (!busy) onClose();
  };
  const extract = async () => {
    setBusy(true);
    setExtractError(null);
    const result = await onExtract(materials.filter((m) => chosenMaterials.has(m.id)).map((m) => m.id));
    setBusy(false);
    if ('error' in result) {
      setExtractError(result.error);
      return;
    }
    imported.current = new Set();
    setChosen(new Set(result.candidates));
    setStep({ name: 'candidates', candidates: result.candidates });
  };
  const pending = step.name === 'candidates' ? step.candidates.filter((c) => chosen.has(c) && !imported.current.has(c)) : [];
  const importChosen = async () => {
    setBusy(true);
    const done = await onImport(pending, imported.current);
    setBusy(false);
    // What was added leaves the choice, so the count and a retry cover only the rest.
    setChosen((current) => new Set([...current].filter((c) => !imported.current.has(c))));
    if (done) onClose();
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>从材料抽取当事人</DialogTitle>
          {step.name === 'materials' ? (
            <DialogContent className={styles.content}>
              <Text className={styles.subtitle}>选择要读取的材料，服务端从解析结果里找出当事人及其代理人。</Text>
              {materials.length === 0 ? (
                <Text className={styles.empty}>还没有解析完成的材料。先在「材料」里归档并等待解析完成。</Text>
              ) : (
                <div className={styles.list}>
                  {materials.map((material) => (
                    <Checkbox
                      key={material.id}
                      label={material.title}
                      checked={chosenMaterials.has(material.id)}
                      disabled={busy}
                      onChange={(_e, data) => setChosenMaterials((set) => toggle(set, material.id, data.checked === true))}
                    />
                  ))}
                </div>
              )}
              <ErrorBar message={extractError} />
            </DialogContent>
          ) : (
            <DialogContent className={styles.content}>
              <Text className={styles.subtitle}>勾选要加入本案的当事人；地位与立场抽不准的入库后可再改。</Text>
              {step.candidates.length === 0 ? (
                <Text className={styles.empty}>这些材料里没有识别出当事人</Text>
              ) : (
                <div className={styles.list}>
                  {step.candidates.map((candidate, index) => {
                    const added = imported.current.has(candidate);
                    return (
                      <div key={index} className={styles.candidate}>
                        <Checkbox
                          aria-label={candidate.name}
                          checked={!added && chosen.has(candidate)}
                          disabled={busy || added}
                          onChange={(_e, data) => setChosen((set) => toggle(set, candidate, data.checked === true))}
                        />
                        <div className={styles.candidateText}>
                          <Text weight="bold">{candidate.name}</Text>
                          <Text className={styles.meta}>{candidateLine(candidate)}</Text>
                          {added && <Text className={styles.done}>已加入</Text>}
                        </div>
                      </div>
                    );
                  })}
                </div>
              )}
              <ErrorBar message={importError} />
            </DialogContent>
          )}
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            {step.name === 'materials' ? (
              <Button appearance="primary" disabled={busy || chosenMaterials.size === 0} onClick={() => void extract()}>
                {busy ? '抽取中…' : '抽取'}
              </Button>
            ) : (
              <Button appearance="primary" disabled={busy || pending.length === 0} onClick={() => void importChosen()}>
                {busy ? '入库中…' : `加入 ${pending.length} 位`}
              </Button>
            )}
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
