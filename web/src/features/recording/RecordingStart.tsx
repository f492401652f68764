import { useRef, useState } from 'react';
import { Badge, Button, Text, Title2, makeStyles, tokens } from '@fluentui/react-components';
import { CloudUpload, Mic, ShieldCheck } from 'lucide-react';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useStore } from '../../shared/store';
import { PendingRecordings, type PendingRecordingsProps } from './PendingRecordings';
import type { RecordingViewProps } from './RecordingSession';
import { useRecordingPageStyles } from './recordingStyles';

const NEW_CASE = '';

const ASSURANCES = [
  ['每 5 分钟自动切段直传', '到点等一句话说完再切，不会切在半句上'],
  ['断网、崩溃都不丢', '分片每 10 秒落本机，结束时自动补传'],
  ['核对后一次落地', '案件、当事人、台账、期限任务、材料、待办'],
] as const;

const useStyles = makeStyles({
  heading: { display: 'flex', flexDirection: 'column', gap: '4px' },
  intro: { display: 'flex', flexDirection: 'column', gap: '8px', padding: '18px 20px', borderRadius: tokens.borderRadiusLarge, backgroundColor: tokens.colorBrandBackground2 },
  target: { display: 'flex', flexDirection: 'column', gap: '6px', maxWidth: '520px' },
  assurances: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(220px, 1fr))', gap: '12px', listStyle: 'none', margin: 0, padding: 0 },
  assurance: { display: 'flex', gap: '8px', alignItems: 'flex-start' },
  assuranceText: { display: 'flex', flexDirection: 'column' },
  icon: { color: tokens.colorBrandForeground1, flexShrink: 0, marginTop: '2px' },
});

export interface StartCase {
  id: string;
  name: string;
}

export interface RecordingStartProps extends RecordingViewProps {
  /** The cases a recording can supplement (those the cloud knows). */
  cases: StartCase[];
  pending: Omit<PendingRecordingsProps, 'open'>;
}

/** Where to record into, how to start, what is safe, and the recordings still waiting. */
export function RecordingStart({ engine, session, cases, pending }: RecordingStartProps) {
  const styles = useStyles();
  const page = useRecordingPageStyles();
  const error = useStore(session, (s) => s.error);
  const [target, setTarget] = useState(NEW_CASE);
  const picker = useRef<HTMLInputElement>(null);
  const targetId = target === NEW_CASE ? null : target;
  const options = [{ value: NEW_CASE, label: '新案件（一键建案）' }, ...cases.map((item) => ({ value: item.id, label: `补充到已有案件：${item.name}` }))];

  const upload = (files: FileList | null) => {
    const file = files?.[0];
    if (file) void engine.uploadFile(file, targetId);
    if (picker.current) picker.current.value = '';
  };

  return (
    <div className={page.page}>
      <div className={page.column}>
        <div className={styles.heading}>
          <Title2 as="h1">录音建案</Title2>
          <Text className={page.muted}>
            接待时录下谈话，结束后自动整理成案件，核对一遍即可建案。
          </Text>
        </div>
        <div className={styles.intro}>
          <div>
            <Badge appearance="tint">边聊边整理</Badge>
          </div>
          <Text weight="semibold" size={500}>
            录一段接待谈话，直接变成案件
          </Text>
          <Text>
            谈完点结束，服务端把对话转成文字，整理出案件表头、当事人、事实时间线、待办和摘要； 你在核对页看一眼点「创建案件」，全部一次落地。录音过程中每 5 分钟提示还没问到的事实和目前看到的风险。
          </Text>
        </div>
        <div className={page.card}>
          <div className={styles.target}>
            <Text weight="semibold">录进哪个案件</Text>
            <OptionSelect ariaLabel="录进哪个案件" value={target} options={options} onChange={setTarget} />
            <Text size={200} className={page.muted}>
              {targetId === null
                ? '首次接谈选这个：核对后一次建出案件、当事人、期限任务与材料。'
                : '第二次接谈、电话沟通这类后续谈话选这个：转写整理后追加进该案件，不会建重复案件。'}
            </Text>
          </div>
          <div className={page.row}>
            <Button appearance="primary" size="large" icon={<Mic size={18} />} onClick={() => void engine.start(targetId)}>
              开始录音
            </Button>
            <Button size="large" icon={<CloudUpload size={18} />} onClick={() => picker.current?.click()}>
              上传已有录音
            </Button>
            <input ref={picker} type="file" accept="audio/*,video/*" hidden aria-label="选择录音文件" onChange={(event) => upload(event.target.files)} />
          </div>
          <ErrorBar message={error} />
        </div>
        <section aria-label="录音保障">
          <ul className={styles.assurances}>
            {ASSURANCES.map(([title, text]) => (
              <li key={title} className={styles.assurance}>
                <ShieldCheck size={18} className={styles.icon} aria-hidden />
                <div className={styles.assuranceText}>
                  <Text weight="semibold">{title}</Text>
                  <Text size={200} className={page.muted}>
                    {text}
                  </Text>
                </div>
              </li>
            ))}
          </ul>
        </section>
        <PendingRecordings {...pending} open={(recordingId) => void engine.open(recordingId)} />
        <Text className={page.footnote}>录音期间请保持窗口在前台。上传已有录音单个文件上限 20MB，超过的请先转成 opus 或分段。</Text>
      </div>
    </div>
  );
}
