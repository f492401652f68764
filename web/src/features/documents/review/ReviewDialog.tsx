import { useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Switch,
  Text,
  makeStyles,
  mergeClasses,
  tokens,
} from '@fluentui/react-components';
import type { ChangeHunk, EqualHunk } from '@vemo/text-diff';
import { dialogStackStyle } from '../../../shared/controls/dialogStyles';
import { acceptedCount, type RewriteReview } from './rewriteReview';

/**
 * The review of an AI rewrite: every change with a switch to take it or take it back.
 * Props: `review`, the open review (the dialog shows while it is not null); `onApply(decisions)`, the
 * controller's `applyReview` (true once saved and closed); `onDismiss()`, "保留 AI 版本" (the controller's
 * `dismissReview`). While the choice is being saved the dialog cannot be dismissed.
 */
export interface ReviewDialogProps {
  review: RewriteReview | null;
  onApply: (decisions: boolean[]) => Promise<boolean>;
  onDismiss: () => void;
}

/** An unchanged run shows this many lines and how many more it holds. */
export const SHOWN_EQUAL_LINES = 2;

const useStyles = makeStyles({
  surface: { width: 'min(880px, calc(100vw - 48px))', maxWidth: 'none' },
  content: dialogStackStyle,
  summary: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  summaryText: { marginInlineEnd: 'auto' },
  hunks: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    maxHeight: 'min(60vh, 560px)',
    overflowY: 'auto',
    paddingInlineEnd: tokens.spacingHorizontalXS,
  },
  equal: { color: tokens.colorNeutralForeground3, paddingInline: tokens.spacingHorizontalS },
  change: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalXXS,
    padding: tokens.spacingVerticalS + ' ' + tokens.spacingHorizontalS,
    borderRadius: tokens.borderRadiusMedium,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  changeHead: { display: 'flex', alignItems: 'center', justifyContent: 'space-between' },
  line: { whiteSpace: 'pre-wrap', minHeight: '1.5em', lineHeight: '1.5em', paddingInline: tokens.spacingHorizontalXS, margin: 0 },
  removed: { backgroundColor: tokens.colorPaletteRedBackground1, color: tokens.colorPaletteRedForeground1, textDecorationLine: 'line-through' },
  added: { backgroundColor: tokens.colorPaletteGreenBackground1, color: tokens.colorPaletteGreenForeground1 },
  more: { color: tokens.colorNeutralForeground4, fontSize: tokens.fontSizeBase200 },
});

function Line({ text, className }: { text: string; className?: string }) {
  const styles = useStyles();
  // An empty line still takes a line's height.
  return <p className={mergeClasses(styles.line, className)}>{text === '' ? '\u00a0' : text}</p>;
}

function EqualRun({ hunk }: { hunk: EqualHunk }) {
  const styles = useStyles();
  const hidden = hunk.lines.length - SHOWN_EQUAL_LINES;
  return (
    <div className={styles.equal} data-hunk="equal">
      {hunk.lines.slice(0, SHOWN_EQUAL_LINES).map((line, index) => (
        <Line key={index} text={line} />
      ))}
      {hidden > 0 && <Text className={styles.more}>… 另 {hidden} 行未变</Text>}
    </div>
  );
}

interface ChangeRunProps {
  hunk: ChangeHunk;
  number: number;
  accepted: boolean;
  disabled: boolean;
  onToggle: (accepted: boolean) => void;
}

function ChangeRun({ hunk, number, accepted, disabled, onToggle }: ChangeRunProps) {
  const styles = useStyles();
  return (
    <div className={styles.change} data-hunk="change">
      <div className={styles.changeHead}>
        <Text weight="semibold">第 {number} 处</Text>
        <Switch
          checked={accepted}
          disabled={disabled}
          label={accepted ? '采用' : '撤回'}
          aria-label={`第 ${number} 处`}
          onChange={(_event, data) => onToggle(data.checked)}
        />
      </div>
      {hunk.removed.map((line, index) => (
        <Line key={`r${index}`} text={line} className={accepted ? styles.removed : undefined} />
      ))}
      {hunk.added.map((line, index) => (
        <Line key={`a${index}`} text={line} className={accepted ? styles.added : undefined} />
      ))}
    </div>
  );
}

export function ReviewDialog({ review, onApply, onDismiss }: ReviewDialogProps) {
  const styles = useStyles();
  const [decisions, setDecisions] = useState<boolean[]>([]);
  const [shown, setShown] = useState<RewriteReview | null>(null);
  const [saving, setSaving] = useState(false);
  // Each review that arrives starts with every change taken.
  if (review !== shown) {
    setShown(review);
    setDecisions(new Array<boolean>(review?.changes ?? 0).fill(true));
  }
  if (review === null) return null;

  const accepted = acceptedCount(review.changes, decisions);
  const setAll = (value: boolean) => setDecisions(new Array<boolean>(review.changes).fill(value));
  const apply = async () => {
    setSaving(true);
    try {
      await onApply(decisions);
    } finally {
      setSaving(false);
    }
  };

  let change = 0;
  return (
    <Dialog
      open
      modalType="modal"
      onOpenChange={(_event, data) => {
        if (!data.open && !saving) onDismiss();
      }}
    >
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle>AI 改写「{review.title}」</DialogTitle>
          <DialogContent className={styles.content}>
            <div className={styles.summary}>
              <Text className={styles.summaryText}>
                {review.changes} 处改动 · 采用 {accepted} 处
              </Text>
              <Button size="small" disabled={saving} onClick={() => setAll(true)}>
                全部采用
              </Button>
              <Button size="small" disabled={saving} onClick={() => setAll(false)}>
                全部撤回
              </Button>
            </div>
            <div className={styles.hunks}>
              {review.hunks.map((hunk, index) => {
                if (hunk.kind === 'equal') return <EqualRun key={index} hunk={hunk} />;
                const k = change++;
                return (
                  <ChangeRun
                    key={index}
                    hunk={hunk}
                    number={k + 1}
                    accepted={decisions[k] !== false}
                    disabled={saving}
                    onToggle={(value) => setDecisions((held) => held.map((decision, at) => (at === k ? value : decision)))}
                  />
                );
              })}
            </div>
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={saving} onClick={onDismiss}>
              保留 AI 版本
            </Button>
            <Button appearance="primary" disabled={saving} onClick={() => void apply()}>
              {saving ? '保存中…' : '应用选择'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
