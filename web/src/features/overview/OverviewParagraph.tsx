import { useState } from 'react';
import { Button, Text, Textarea, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { Lock, LockOpen, Pencil } from 'lucide-react';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import type { Paragraph } from './overviewModel';
import type { OverviewStore } from './overviewStore';

const useStyles = makeStyles({
  paragraph: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS },
  head: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  text: { margin: 0, whiteSpace: 'pre-wrap', lineHeight: tokens.lineHeightBase400 },
  lead: { margin: 0, whiteSpace: 'pre-wrap', fontSize: tokens.fontSizeBase400, lineHeight: tokens.lineHeightBase500 },
});

export interface OverviewParagraphProps {
  paragraph: Paragraph;
  editable: boolean;
  store: OverviewStore;
  /** The summary, set larger as the card's lead. */
  lead?: boolean;
}

/** One paragraph of the overview: its text, edited in place and saved by ⌘/Ctrl+Enter, and its lock. */
export function OverviewParagraph({ paragraph, editable, store, lead }: OverviewParagraphProps) {
  const styles = useStyles();
  const [editing, setEditing] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const save = async () => {
    if (editing === null || editing.trim() === '' || saving) return;
    setSaving(true);
    const ok = await store.patchParagraph(paragraph.sourceId, { text: editing.trim() });
    setSaving(false);
    if (ok) setEditing(null);
  };
  return (
    <section className={styles.paragraph} aria-label={paragraph.title}>
      <div className={styles.head}>
        <Text weight="semibold">{paragraph.title}</Text>
        {paragraph.locked && <StatusBadge variant="accent">已锁定</StatusBadge>}
        {paragraph.sourceIds.length > 0 && <Text className={styles.muted}>{`引用 ${paragraph.sourceIds.length} 处`}</Text>}
        {editable && (
          <>
            <Button size="small" appearance="subtle" icon={<Pencil size={14} />} aria-label={`编辑${paragraph.title}`} onClick={() => setEditing(paragraph.text)} />
            <Tooltip content={paragraph.locked ? '解锁（重新生成会覆盖）' : '锁定（重新生成时保留）'} relationship="label">
              <Button
                size="small"
                appearance="subtle"
                icon={paragraph.locked ? <LockOpen size={14} /> : <Lock size={14} />}
                onClick={() => void store.patchParagraph(paragraph.sourceId, { locked: !paragraph.locked })}
              />
            </Tooltip>
          </>
        )}
      </div>
      {editing !== null ? (
        <>
          <Textarea
            rows={6}
            value={editing}
            aria-label={`编辑${paragraph.title}`}
            onChange={(_e, d) => setEditing(d.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && (event.metaKey || event.ctrlKey)) {
                event.preventDefault();
                void save();
              }
            }}
          />
          <div className={styles.head}>
            <Tooltip content="⌘/Ctrl+Enter 保存" relationship="description">
              <Button size="small" appearance="primary" disabled={saving || editing.trim() === ''} onClick={() => void save()}>
                {saving ? '保存中…' : '保存'}
              </Button>
            </Tooltip>
            <Button size="small" onClick={() => setEditing(null)}>
              取消
            </Button>
          </div>
        </>
      ) : (
        <p className={lead ? styles.lead : styles.text}>{paragraph.text}</p>
      )}
    </section>
  );
}
