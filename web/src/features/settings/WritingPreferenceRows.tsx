import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { Button, Input, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import { X } from 'lucide-react';
import { isApiError, type ApiRecord, type CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { SegmentedChoice } from '../../shared/controls/SegmentedChoice';
import { SettingRow } from '../../shared/controls/SettingRow';
import { dateTimeLabel } from '../../shared/dates';
import { toast } from '../../shared/toast';
import {
  LENGTH_OPTIONS,
  MAX_MEMORY_ITEM,
  MAX_STYLE_NOTES,
  PREFERENCES_CONFLICT,
  TONE_OPTIONS,
  notesDraftAfter,
  readPreferences,
  withMemoryAdded,
  withMemoryRemoved,
  type WritingPreferences,
} from './writingPreferences';

const useStyles = makeStyles({
  fieldset: { border: 'none', margin: 0, padding: 0, minWidth: 0 },
  actions: { display: 'flex', justifyContent: 'flex-end' },
  list: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '4px' },
  item: {
    display: 'flex',
    alignItems: 'center',
    gap: '8px',
    padding: '4px 4px 4px 10px',
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
  },
  itemText: { flexGrow: 1, minWidth: 0, overflowWrap: 'anywhere' },
  add: { display: 'flex', gap: '8px' },
  addInput: { flexGrow: 1 },
  muted: { color: tokens.colorNeutralForeground3 },
  time: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

interface Candidate {
  id: string;
  text: string;
  createdAt: string;
}

function readCandidates(records: ApiRecord[]): Candidate[] {
  return records.map((r) => ({ id: String(r.id ?? ''), text: String(r.text ?? ''), createdAt: String(r.createdAt ?? '') }));
}

function Candidates({ api, onAccepted }: { api: CloudApi; onAccepted: () => void }) {
  const styles = useStyles();
  const [candidates, setCandidates] = useState<Candidate[] | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    api.main.preferences
      .candidates({ current: 1, pageSize: 50, status: 'pending' })
      .then((page) => live && setCandidates(readCandidates(page.records ?? [])))
      .catch(() => live && setCandidates([]));
    return () => {
      live = false;
    };
  }, [api]);

  const settle = async (candidate: Candidate, accept: boolean) => {
    setBusy(candidate.id);
    try {
      await (accept ? api.main.preferences.accept(candidate.id) : api.main.preferences.reject(candidate.id));
      setCandidates((current) => (current ?? []).filter((c) => c.id !== candidate.id));
      if (accept) onAccepted();
    } catch {
      toast.error('操作失败');
    } finally {
      setBusy(null);
    }
  };

  return (
    <SettingRow title="待确认的记忆候选" description="AI 从你修改过的文书里提炼出的写作习惯，采纳后成为记忆条目">
      {candidates === null ? (
        <Text className={styles.muted}>正在加载…</Text>
      ) : candidates.length === 0 ? (
        <Text className={styles.muted}>暂无候选；多改几份文书后会出现</Text>
      ) : (
        <ul className={styles.list}>
          {candidates.map((candidate) => (
            <li key={candidate.id} className={styles.item}>
              <span className={styles.itemText}>
                {candidate.text} <span className={styles.time}>{dateTimeLabel(candidate.createdAt)}</span>
              </span>
              <Button size="small" appearance="primary" disabled={busy !== null} onClick={() => void settle(candidate, true)}>
                采纳
              </Button>
              <Button size="small" disabled={busy !== null} onClick={() => void settle(candidate, false)}>
                忽略
              </Button>
            </li>
          ))}
        </ul>
      )}
    </SettingRow>
  );
}

/** Tone, length, style notes, memory items and memory candidates; every save sends the loaded version. */
export function WritingPreferenceRows({ api }: { api: CloudApi }) {
  const styles = useStyles();
  const [prefs, setPrefs] = useState<WritingPreferences | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [draft, setDraft] = useState('');
  const [memoryInput, setMemoryInput] = useState('');
  const saved = useRef<string | null>(null);

  // New saved preferences; the notes being typed survive unless they were the saved ones untouched.
  const show = useCallback((next: WritingPreferences) => {
    const previous = saved.current;
    saved.current = next.writingStyle.notes;
    setDraft((current) => (previous === null ? next.writingStyle.notes : notesDraftAfter(current, previous, next.writingStyle.notes)));
    setPrefs(next);
  }, []);

  const load = useCallback(async () => {
    try {
      show(readPreferences(await api.main.preferences.get()));
      setLoadError(null);
    } catch (error) {
      setLoadError(userMessage(error, '偏好加载失败'));
    }
  }, [api, show]);
  useEffect(() => {
    void load();
  }, [load]);

  const save = async (changes: Partial<Pick<WritingPreferences, 'writingStyle' | 'notes'>>): Promise<boolean> => {
    if (!prefs) return false;
    setSaving(true);
    try {
      show(readPreferences(await api.main.preferences.update({ version: prefs.version, ...changes })));
      return true;
    } catch (error) {
      if (isApiError(error) && error.status === 409) {
        toast.warn(PREFERENCES_CONFLICT);
        await load();
      } else {
        toast.error(userMessage(error, '保存失败'));
      }
      return false;
    } finally {
      setSaving(false);
    }
  };

  if (!prefs) {
    return <SettingRow title="写作偏好" description={loadError ?? '正在加载…'} />;
  }

  const style = prefs.writingStyle;
  const addMemory = async () => {
    if (!memoryInput.trim() || saving) return;
    if (await save({ notes: withMemoryAdded(prefs.notes, memoryInput) })) setMemoryInput('');
  };
  const onMemoryKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    void addMemory();
  };
  const saveNotes = async () => {
    const notes = draft.trim();
    if (await save({ writingStyle: { ...style, notes } })) setDraft(notes);
  };

  return (
    <fieldset className={styles.fieldset} disabled={saving}>
      <SettingRow
        title="语气"
        description="起草文书时的表达强度；克制偏陈述，有力偏主张"
        control={<SegmentedChoice ariaLabel="语气" options={TONE_OPTIONS} value={style.tone} onChange={(tone) => void save({ writingStyle: { ...style, tone } })} />}
      />
      <SettingRow
        title="篇幅"
        description="各节展开程度；精简只写要点，详尽会补充理由与引用"
        control={<SegmentedChoice ariaLabel="篇幅" options={LENGTH_OPTIONS} value={style.length} onChange={(length) => void save({ writingStyle: { ...style, length } })} />}
      />
      <SettingRow title="风格备注" description="一段话描述你的写作习惯，例如「少用被动句，事实部分按时间顺序」">
        <Textarea
          aria-label="风格备注"
          rows={3}
          maxLength={MAX_STYLE_NOTES}
          placeholder="不填则按默认风格起草"
          value={draft}
          onChange={(_e, data) => setDraft(data.value)}
        />
        <div className={styles.actions}>
          <Button disabled={saving || draft === style.notes} onClick={() => void saveNotes()}>
            保存备注
          </Button>
        </div>
      </SettingRow>
      <SettingRow title="记忆条目" description="每条都会在起草时作为固定提示注入；从候选采纳的也会出现在这里">
        {prefs.notes.length === 0 ? (
          <Text className={styles.muted}>还没有记忆条目</Text>
        ) : (
          <ul className={styles.list} aria-label="记忆条目">
            {prefs.notes.map((item, index) => (
              <li key={`${index}:${item}`} className={styles.item}>
                <span className={styles.itemText}>{item}</span>
                <Button
                  size="small"
                  appearance="subtle"
                  aria-label="删除记忆"
                  icon={<X size={14} />}
                  onClick={() => void save({ notes: withMemoryRemoved(prefs.notes, index) })}
                />
              </li>
            ))}
          </ul>
        )}
        <div className={styles.add}>
          <Input
            className={styles.addInput}
            aria-label="新增记忆条目"
            maxLength={MAX_MEMORY_ITEM}
            placeholder="新增一条，例如「引用法条时附条文原文」"
            value={memoryInput}
            onChange={(_e, data) => setMemoryInput(data.value)}
            onKeyDown={onMemoryKey}
          />
          <Button disabled={saving || !memoryInput.trim()} onClick={() => void addMemory()}>
            添加
          </Button>
        </div>
      </SettingRow>
      <Candidates api={api} onAccepted={() => void load()} />
    </fieldset>
  );
}
