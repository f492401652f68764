import { useRef } from 'react';
import {
  Badge,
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
  Spinner,
  Switch,
  Text,
  Textarea,
  Tooltip,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { Mic, Upload } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { CausePicker } from '../../shared/causes/CausePicker';
import { FormDialogSurface, SubmitButton } from '../../shared/controls/DialogForm';
import { dialogStackStyle, dialogSurfaceStyle } from '../../shared/controls/dialogStyles';
import { FilePicker } from '../../shared/controls/FilePicker';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { useStore } from '../../shared/store';
import { trackKey, type TrackMap } from '../../shared/tracks';
import { noDictation, type DictationHook } from '../../shared/voice/dictation';
import { SpeechBar } from '../../shared/voice/SpeechBar';
import type { FillField } from './newCaseForm';
import type { NewCaseStore } from './newCaseStore';
import { CASE_TYPE_OPTIONS, ROLE_OPTIONS } from '../../shared/caseTypes';

const useStyles = makeStyles({
  surface: dialogSurfaceStyle('640px'),
  content: dialogStackStyle,
  subtitle: { color: tokens.colorNeutralForeground3 },
  capture: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingHorizontalM,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
  },
  captureHead: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  row: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: tokens.spacingHorizontalS },
  // Inline, so that a required field's mark stays on the label's line.
  label: { display: 'inline-flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  error: { color: tokens.colorPaletteRedForeground1 },
  pair: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(200px, 1fr))', gap: tokens.spacingHorizontalM },
  switches: { display: 'flex', gap: tokens.spacingHorizontalL },
  note: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, marginRight: 'auto' },
});

const AUTO = '已自动识别';
const PICKER_ACCEPT = '.pdf,.jpg,.jpeg,.png,application/pdf,image/jpeg,image/png';
const NARRATIVE_EXAMPLE = '例如：我方代理原告张三，起诉李四民间借贷纠纷，（2025）京0105民初1234号，北京市朝阳区人民法院受理。';

export interface NewCaseDialogProps {
  open: boolean;
  store: NewCaseStore;
  main: CloudApi['main'];
  tracks: TrackMap;
  /** Offers "说案情"; fixed for the dialog's life. */
  dictate?: DictationHook;
  onClose: () => void;
  onSave: () => void;
}

function submitLabel(saving: boolean, chat: boolean, narrative: string): string {
  if (saving) return '创建中…';
  if (chat) return '创建案件并导入对话';
  return narrative.trim() !== '' ? '创建案件并解析案情' : '创建案件';
}

/** "新建案件": a narrative fills the form in two waves; saving creates the case, its facts and its draft. */
export function NewCaseDialog({ open, store, main, tracks, dictate, onClose, onSave }: NewCaseDialogProps) {
  const styles = useStyles();
  const { form, upload, uploadError, saving, error, chat } = useStore(store.state, (s) => s);
  const picker = useRef<HTMLInputElement>(null);
  const dictation = (dictate ?? noDictation)(store.appendDictation);
  const { values, narrative, autoFilled } = form;
  const badge = (field: FillField) => (autoFilled.has(field) ? <Badge appearance="tint" color="brand" size="small">{AUTO}</Badge> : null);
  const label = (text: string, field: FillField) => (
    <span className={styles.label}>
      {text}
      {badge(field)}
    </span>
  );
  const uploading = upload !== null;
  const canSave = values.title.trim() !== '' && !saving && !uploading;

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_event, data) => !data.open && !saving && onClose()}>
      <FormDialogSurface surfaceClassName={styles.surface} onSubmit={onSave} disabled={!canSave}>
        <DialogBody>
          <DialogTitle>{chat ? '从对话创建案件' : '新建案件'}</DialogTitle>
          <DialogContent className={styles.content}>
            <Text className={styles.subtitle}>
              {chat
                ? `已选 ${chat.selections.length} 条消息，建案后按对话内容抽取事件并推导期限。`
                : '案件建在云端；记录案件事件后期限自动推导，本机文件夹可在案件页再关联。'}
            </Text>
            {!chat && (
              <div className={styles.capture}>
                <div className={styles.captureHead}>
                  <Text weight="semibold">AI 识别案情</Text>
                  {form.pending && <Spinner size="extra-tiny" aria-label="识别中" />}
                </div>
                <Text className={styles.hint}>说一段、贴一段或上传材料，自动填标题、类型、角色与案由</Text>
                <Textarea
                  aria-label="案情原文"
                  rows={3}
                  resize="vertical"
                  placeholder={NARRATIVE_EXAMPLE}
                  value={narrative}
                  disabled={saving || uploading}
                  onChange={(_event, data) => store.setNarrative(data.value)}
                />
                {dictation.phase !== 'idle' ? (
                  <SpeechBar dictation={dictation} />
                ) : (
                  <div className={styles.row}>
                    {dictate && (
                      <Tooltip content="云端实时识别，说完点结束" relationship="description">
                        <Button size="small" icon={<Mic size={14} />} disabled={saving || uploading} onClick={dictation.start}>
                          说案情
                        </Button>
                      </Tooltip>
                    )}
                    <Button
                      size="small"
                      icon={<Upload size={14} />}
                      disabled={saving || uploading}
                      onClick={() => picker.current?.click()}
                    >
                      {upload ? (upload.phase === 'upload' ? '上传中…' : '识别文字中…') : '上传材料识别'}
                    </Button>
                    <Text className={styles.hint}>{upload ? upload.fileName : '支持 PDF、图片、Word 等，单个不超过 20MB'}</Text>
                    <FilePicker pickerRef={picker} accept={PICKER_ACCEPT} label="选择识别的材料" onPick={(file) => void store.attachFile(file)} />
                  </div>
                )}
                {uploadError && <Text className={styles.error}>{uploadError}</Text>}
              </div>
            )}
            <Field label={label('案件标题', 'title')} required>
              <Input
                value={values.title}
                placeholder="例如：张三诉李四民间借贷纠纷"
                onChange={(_event, data) => store.edit({ title: data.value })}
              />
            </Field>
            <div className={styles.pair}>
              <Field label={label('案件类型', 'caseType')}>
                <OptionSelect ariaLabel="案件类型" value={values.caseType} options={CASE_TYPE_OPTIONS} onChange={(caseType) => store.edit({ caseType })} />
              </Field>
              <Field label={label('我方角色', 'role')}>
                <OptionSelect ariaLabel="我方角色" value={values.role} options={ROLE_OPTIONS} onChange={(role) => store.edit({ role })} />
              </Field>
            </div>
            <CausePicker
              main={main}
              caseType={values.caseType}
              value={values.cause}
              hint={autoFilled.has('cause') ? AUTO : undefined}
              onChange={(cause) => store.edit({ cause })}
            />
            <div className={styles.switches}>
              <Switch label="小额诉讼" checked={values.smallClaims} onChange={(_event, data) => store.edit({ smallClaims: data.checked })} />
              <Switch label="涉外" checked={values.foreignRelated} onChange={(_event, data) => store.edit({ foreignRelated: data.checked })} />
            </div>
            {tracks[trackKey(values.caseType, values.role)] === null && (
              <MessageBar intent="warning">
                <MessageBarBody>这条程序线尚未建模，期限暂不自动生成</MessageBarBody>
              </MessageBar>
            )}
            {error && (
              <MessageBar intent="error">
                <MessageBarBody>{error}</MessageBarBody>
              </MessageBar>
            )}
          </DialogContent>
          {/* Full width, so the note stays on one line beside the buttons. */}
          <DialogActions fluid>
            <Text className={styles.note}>创建后可在案件页继续补充</Text>
            <Button disabled={saving} onClick={onClose}>
              取消
            </Button>
            <SubmitButton disabled={!canSave}>{submitLabel(saving, chat !== null, narrative)}</SubmitButton>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
