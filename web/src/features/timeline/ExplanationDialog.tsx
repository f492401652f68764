import { useRef } from 'react';
import {
  Accordion,
  AccordionHeader,
  AccordionItem,
  AccordionPanel,
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  MessageBar,
  MessageBarActions,
  MessageBarBody,
  Spinner,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { dialogSurfaceStyle } from '../../shared/controls/dialogStyles';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import type { Task } from '../../shared/tasks';
import type { ProcedureTrack } from '../../shared/tracks';
import { explainTask } from './explanationLines';
import { useAiNote } from './useAiNote';

const useStyles = makeStyles({
  surface: dialogSurfaceStyle('620px'),
  content: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL },
  subtitle: { color: tokens.colorNeutralForeground3, display: 'block', marginTop: tokens.spacingVerticalXS, fontWeight: tokens.fontWeightRegular },
  block: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS },
  heading: { margin: 0, fontSize: tokens.fontSizeBase300, fontWeight: tokens.fontWeightSemibold },
  list: { margin: 0, paddingLeft: tokens.spacingHorizontalXL, display: 'flex', flexDirection: 'column', gap: '2px' },
  plain: { margin: 0, padding: 0, listStyle: 'none', display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS },
  quote: { color: tokens.colorNeutralForeground2, fontSize: tokens.fontSizeBase200, display: 'block' },
});

const AI_NOTE_HIDDEN = 'AI 生成的说明里夹了内部字段名，已不展示；这条期限的来龙去脉以上面为准。';

export interface ExplanationDialogProps {
  /** The task to explain; none closes the dialog. */
  task: Task | null;
  track: ProcedureTrack | null | undefined;
  /** Asks the service for the AI note on a case task ({ explanation }). */
  explainTask: (matterId: string, taskId: string) => Promise<unknown>;
  onClose: () => void;
}

function AiNoteSection({ ask }: { ask: () => Promise<unknown> }) {
  const { note, request } = useAiNote(ask);
  return (
    <Accordion collapsible onToggle={(_event, data) => data.openItems.length > 0 && note.state === 'idle' && void request()}>
      <AccordionItem value="ai">
        <AccordionHeader>AI 补充说明</AccordionHeader>
        <AccordionPanel>
          {note.state === 'loading' && <Spinner size="tiny" label="正在生成…" labelPosition="after" />}
          {note.state === 'ready' && <Text as="p">{note.text ?? AI_NOTE_HIDDEN}</Text>}
          {note.state === 'error' && (
            <MessageBar intent="warning">
              <MessageBarBody>{note.message}</MessageBarBody>
              <MessageBarActions>
                <Button size="small" onClick={() => void request()}>
                  重试
                </Button>
              </MessageBarActions>
            </MessageBar>
          )}
        </AccordionPanel>
      </AccordionItem>
    </Accordion>
  );
}

/** "期限解释": how a deadline came about, its legal basis, where it stands, and on demand an AI note. */
export function ExplanationDialog({ task, track, explainTask: askService, onClose }: ExplanationDialogProps) {
  const styles = useStyles();
  const closeButton = useRef<HTMLButtonElement>(null);
  useFocusOnOpen(task !== null, closeButton);
  const explanation = task ? explainTask(task, track) : null;
  const matterId = typeof task?.matterId === 'string' && task.matterId !== '' ? task.matterId : null;

  return (
    <Dialog open={task !== null} modalType="modal" onOpenChange={(_event, data) => !data.open && onClose()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>
            期限解释
            <Text size={200} className={styles.subtitle}>
              {task?.title ?? ''}
            </Text>
          </DialogTitle>
          <DialogContent className={styles.content}>
            {task && explanation && (
              <>
                <section className={styles.block}>
                  <h3 className={styles.heading}>这条期限怎么来的</h3>
                  <ol className={styles.list}>
                    {explanation.steps.map((step, index) => (
                      <li key={index}>{step}</li>
                    ))}
                  </ol>
                </section>
                {explanation.basis.length > 0 && (
                  <section className={styles.block}>
                    <h3 className={styles.heading}>法律依据</h3>
                    <ul className={styles.plain}>
                      {explanation.basis.map((entry, index) => (
                        <li key={index}>
                          <Text weight="bold">{entry.title}</Text>
                          {entry.quote && <Text className={styles.quote}>{entry.quote}</Text>}
                        </li>
                      ))}
                    </ul>
                  </section>
                )}
                <section className={styles.block}>
                  <h3 className={styles.heading}>当前状态</h3>
                  <ul className={styles.plain}>
                    {explanation.status.map((line) => (
                      <li key={line}>{line}</li>
                    ))}
                  </ul>
                </section>
                {matterId && <AiNoteSection key={task.id} ask={() => askService(matterId, task.id)} />}
              </>
            )}
          </DialogContent>
          <DialogActions>
            <Button ref={closeButton} appearance="secondary" onClick={onClose}>
              关闭
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
