import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import { AlertCircle, FileText, Paperclip, RotateCw, Send, Square, X } from 'lucide-react';
import { toast } from '../../shared/toast';
import { ACCEPTED_TYPES, MAX_FILES, isUploading, sendFileIds, takeFiles, useAttachments } from './attachments';

export const SEND_NOTE = '回答会引用法条来源，请回原文核对；附上材料或 @ 引用案卷材料可让 AI 读取其内容。';

const useStyles = makeStyles({
  box: { borderTop: `1px solid ${tokens.colorNeutralStroke2}`, padding: '10px 16px 12px', display: 'flex', flexDirection: 'column', gap: '6px' },
  files: { display: 'flex', flexWrap: 'wrap', gap: '6px' },
  file: {
    display: 'inline-flex',
    alignItems: 'center',
    gap: '4px',
    padding: '2px 4px 2px 8px',
    borderRadius: '6px',
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    fontSize: tokens.fontSizeBase200,
    maxWidth: '100%',
  },
  failed: { border: `1px solid ${tokens.colorPaletteRedBorder2}`, color: tokens.colorPaletteRedForeground1 },
  row: { display: 'flex', alignItems: 'flex-end', gap: '8px' },
  field: { flexGrow: 1 },
  note: { color: tokens.colorNeutralForeground3 },
});

export interface ComposerProps {
  disabled: boolean;
  busy: boolean;
  onSend: (text: string, fileIds: string[]) => void;
  onStop: () => void;
  upload: (file: File) => Promise<string>;
  /** A text to put in the field; each larger `n` replaces the text and focuses the field. */
  preset?: { n: number; text: string };
}

/** The question field with its attachments; Enter sends, Shift+Enter breaks the line, an input method keeps Enter. */
export function Composer({ disabled, busy, onSend, onStop, upload, preset }: ComposerProps) {
  const styles = useStyles();
  const [text, setText] = useState('');
  const attachments = useAttachments(upload);
  const picker = useRef<HTMLInputElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  const lastPreset = useRef(preset?.n ?? 0);
  const uploading = attachments.items.some(isUploading);
  const full = attachments.items.length >= MAX_FILES;

  useEffect(() => {
    if (!preset || preset.n <= lastPreset.current) return;
    lastPreset.current = preset.n;
    setText(preset.text);
    field.current?.focus();
  }, [preset]);

  const send = () => {
    const trimmed = text.trim();
    if (disabled || uploading || trimmed === '') return;
    onSend(trimmed, sendFileIds([], attachments.items));
    setText('');
    attachments.clear();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey) return;
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    send();
  };

  const pick = (files: FileList | null) => {
    const { taken, cut } = takeFiles(Array.from(files ?? []), attachments.items.length);
    if (cut) toast.warn(`最多附 ${MAX_FILES} 个文件`);
    if (taken.length > 0) attachments.add(taken);
  };

  return (
    <div className={styles.box}>
      {attachments.items.length > 0 && (
        <div className={styles.files} aria-label="附件">
          {attachments.items.map((a) => (
            <span key={a.key} className={a.error ? `${styles.file} ${styles.failed}` : styles.file}>
              {a.error ? <AlertCircle size={14} /> : <FileText size={14} />}
              <span>{a.error ? `上传失败：${a.error}` : a.name}</span>
              {isUploading(a) && <Text size={100}>上传中</Text>}
              {a.error && (
                <Button size="small" appearance="transparent" icon={<RotateCw size={12} />} onClick={() => attachments.retry(a.key)}>
                  重试
                </Button>
              )}
              <Button size="small" appearance="transparent" aria-label={`移除 ${a.name}`} icon={<X size={12} />} onClick={() => attachments.remove(a.key)}>
                {a.error ? '移除' : undefined}
              </Button>
            </span>
          ))}
        </div>
      )}
      <div className={styles.row}>
        <input
          ref={picker}
          type="file"
          hidden
          multiple
          accept={ACCEPTED_TYPES}
          onChange={(event) => {
            pick(event.target.files);
            event.target.value = '';
          }}
        />
        <Button appearance="subtle" icon={<Paperclip size={16} />} aria-label="添加附件" title="添加附件" disabled={disabled || full} onClick={() => picker.current?.click()} />
        <Textarea
          ref={field}
          className={styles.field}
          aria-label="输入问题"
          placeholder="输入问题，Enter 发送，Shift+Enter 换行"
          resize="vertical"
          value={text}
          disabled={disabled}
          onChange={(_, data) => setText(data.value)}
          onKeyDown={onKeyDown}
        />
        {busy && (
          <Button icon={<Square size={14} />} onClick={onStop}>
            停止生成
          </Button>
        )}
        <Button appearance="primary" icon={<Send size={16} />} title="发送（Enter）" disabled={disabled || uploading || text.trim() === ''} onClick={send}>
          发送
        </Button>
      </div>
      <Text size={200} className={styles.note}>
        {uploading ? '附件上传中…' : SEND_NOTE}
      </Text>
    </div>
  );
}
