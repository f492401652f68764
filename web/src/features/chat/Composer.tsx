import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import { AlertCircle, AtSign, FileText, Mic, Paperclip, RotateCw, Send, Square, X } from 'lucide-react';
import type { ReferenceItem } from '../../shared/referenceSet';
import { toast } from '../../shared/toast';
import { noDictation, type DictationHook } from '../../shared/voice/dictation';
import { SpeechBar } from '../../shared/voice/SpeechBar';
import { ACCEPTED_TYPES, MAX_FILES, isUploading, sendFileIds, takeFiles, useAttachments } from './attachments';
import { endsWithAt, withoutTrailingAt } from './materialPicker';
import { MaterialPicker } from './MaterialPicker';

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
  field: { width: '100%' },
  row: { display: 'flex', alignItems: 'center', gap: '8px' },
  tools: { display: 'flex', alignItems: 'center', gap: '4px', flexGrow: 1, minWidth: 0 },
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
  /** "语音输入": absent where no dictation is offered. */
  dictate?: DictationHook;
  /** The key references (重点参考) every question carries. */
  referenceIds?: readonly string[];
  /** The case's materials for "引用案卷材料"; the panel is offered only with `onReference`. */
  materials?: readonly ReferenceItem[];
  /** Puts a picked material into the key references. */
  onReference?: (material: ReferenceItem) => void;
}

export const COMBINED_FULL = `附件与重点参考合计最多 ${MAX_FILES} 份`;


/** The question field with its attachments; Enter sends, Shift+Enter breaks the line, an input method keeps Enter. */
export function Composer({ disabled, busy, onSend, onStop, upload, preset, dictate, referenceIds = [], materials, onReference }: ComposerProps) {
  const styles = useStyles();
  const [text, setText] = useState('');
  const attachments = useAttachments(upload);
  const picker = useRef<HTMLInputElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  const lastPreset = useRef(preset?.n ?? 0);
  const uploading = attachments.items.some(isUploading);
  // Attachments and key references share the ten places.
  const used = attachments.items.length + referenceIds.length;
  const full = used >= MAX_FILES;
  const canReference = materials !== undefined && onReference !== undefined;
  const [picking, setPicking] = useState(false);
  // The hook is fixed for the composer's life: a page either offers dictation or does not.
  const dictation = (dictate ?? noDictation)((spoken) => setText((current) => current + spoken));
  const sendWhenHeard = useRef(false);
  const listening = dictation.phase !== 'idle';
  const settling = dictation.phase === 'starting' || dictation.phase === 'finishing';

  useEffect(() => {
    if (!preset || preset.n <= lastPreset.current) return;
    lastPreset.current = preset.n;
    setText(preset.text);
    field.current?.focus();
  }, [preset]);

  const send = () => {
    const trimmed = text.trim();
    if (disabled || uploading || trimmed === '') return;
    onSend(trimmed, sendFileIds(referenceIds, attachments.items));
    setText('');
    attachments.clear();
  };

  // "结束录音并发送": the question goes once the final text has landed in the field.
  const submit = () => {
    if (dictation.phase !== 'recording') return send();
    sendWhenHeard.current = true;
    dictation.stop();
  };

  useEffect(() => {
    if (dictation.phase !== 'idle' || !sendWhenHeard.current) return;
    sendWhenHeard.current = false;
    send();
  });

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey) return;
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    submit();
  };

  const pick = (files: FileList | null) => {
    const { taken, cut } = takeFiles(Array.from(files ?? []), used);
    if (cut) toast.warn(`最多附 ${MAX_FILES} 个文件`);
    if (taken.length > 0) attachments.add(taken);
  };

  const editText = (value: string) => {
    setText(value);
    if (canReference && endsWithAt(value)) setPicking(true);
  };

  const takenIds = new Set([...referenceIds, ...attachments.items.map((a) => a.fileId).filter((id): id is string => id !== null)]);
  const pickMaterial = (material: ReferenceItem) => {
    if (full) {
      toast.warn(COMBINED_FULL);
      return;
    }
    onReference?.(material);
    setText(withoutTrailingAt);
    setPicking(false);
    field.current?.focus();
  };

  return (
    <div className={styles.box}>
      {canReference && picking && <MaterialPicker materials={materials} takenIds={takenIds} onPick={pickMaterial} onClose={() => setPicking(false)} />}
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
      <Textarea
        ref={field}
        className={styles.field}
        aria-label="输入问题"
        placeholder="输入问题，Enter 发送，Shift+Enter 换行"
        resize="vertical"
        value={text}
        disabled={disabled}
        onChange={(_, data) => editText(data.value)}
        onKeyDown={onKeyDown}
      />
      <div className={styles.row}>
        {listening ? (
          <div className={styles.tools}>
            <SpeechBar dictation={dictation} />
          </div>
        ) : (
          <div className={styles.tools}>
            <Button appearance="subtle" icon={<Paperclip size={16} />} aria-label="添加附件" title="添加附件" disabled={disabled || full} onClick={() => picker.current?.click()} />
            {canReference && (
              <Button
                appearance="subtle"
                icon={<AtSign size={16} />}
                aria-label="引用案卷材料"
                title="引用案卷材料（输入 @ 也可以）"
                aria-expanded={picking}
                disabled={disabled}
                onClick={() => setPicking((open) => !open)}
              />
            )}
            {dictate && (
              <Button appearance="subtle" icon={<Mic size={16} />} aria-label="语音输入" title="语音输入：云端实时识别，说完点结束" disabled={disabled} onClick={dictation.start} />
            )}
          </div>
        )}
        {busy && (
          <Button icon={<Square size={14} />} onClick={onStop}>
            停止生成
          </Button>
        )}
        <Button
          appearance="primary"
          icon={<Send size={16} />}
          title={listening ? '结束录音并发送' : '发送（Enter）'}
          disabled={disabled || uploading || settling || (!listening && text.trim() === '')}
          onClick={submit}
        >
          发送
        </Button>
      </div>
      <Text size={200} className={styles.note}>
        {uploading ? '附件上传中…' : SEND_NOTE}
      </Text>
    </div>
  );
}
