import { useEffect, useEffectEvent, useRef, useState } from 'react';
import { Button, Dropdown, Field, Option, ProgressBar, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import { RefreshCw } from 'lucide-react';
import type { CloudApi, ContractReviewRecord } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { tabHeadStyle, tabStyle } from '../../../shared/controls/tabStyles';
import { SectionBody } from '../sections/SectionBody';
import { sectionLabels } from '../sections/templateLabels';
import { followReview, initialPreset, isReviewLive, loadReview, readReview, reviewPresets } from './reviewCalls';
import { REVIEW_STAGES } from './reviewStages';

const useStyles = makeStyles({
  tab: tabStyle,
  head: tabHeadStyle,
  refresh: { marginLeft: 'auto' },
  panel: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalL}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground2,
  },
  stageLine: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  error: { color: tokens.colorPaletteRedForeground1 },
  section: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalL}`,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusMedium,
  },
  muted: { color: tokens.colorNeutralForeground3 },
  redraft: { display: 'grid', gridTemplateColumns: '200px minmax(0, 1fr) auto', gap: tokens.spacingHorizontalM, alignItems: 'end' },
});

export type ReviewCalls = Pick<CloudApi['main']['contractReviews'], 'get' | 'list' | 'redraft'> & {
  getDocument: CloudApi['main']['documents']['get'];
};

export interface ReviewTabProps {
  calls: ReviewCalls;
  workspaceId: string;
  /** An attached or archived workspace: no redraft panel. */
  readOnly: boolean;
}

/** 合同审查: the review's stage, its redline draft, and a redraft with another preset. */
export function ReviewTab({ calls, workspaceId, readOnly }: ReviewTabProps) {
  const styles = useStyles();
  const [review, setReview] = useState<ContractReviewRecord | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [preset, setPreset] = useState<string | null>(null);
  const [instructions, setInstructions] = useState('');
  const [redrafting, setRedrafting] = useState(false);
  const generation = useRef(0);

  const load = () => loadReview(calls, workspaceId);

  const show = (next: ContractReviewRecord) => {
    setReview(next);
    if (!isReviewLive(next.stage)) return;
    generation.current += 1;
    const mine = generation.current;
    void followReview(load, setReview, () => mine === generation.current);
  };

  const refresh = async () => {
    setLoading(true);
    try {
      const next = await load();
      setError(null);
      show(next);
    } catch (failure) {
      setError(userMessage(failure, '审查加载失败'));
    } finally {
      setLoading(false);
    }
  };

  const refreshOnOpen = useEffectEvent(() => void refresh());
  useEffect(() => {
    refreshOnOpen();
    return () => {
      generation.current += 1;
    };
  }, [workspaceId]);

  const presets = reviewPresets(review);
  const chosenPreset = preset !== null && presets.some((p) => p.key === preset) ? preset : initialPreset(presets);
  const live = isReviewLive(review?.stage);

  const redraft = async () => {
    if (live || redrafting) return;
    setRedrafting(true);
    try {
      const trimmed = instructions.trim();
      const next = await calls.redraft(workspaceId, { presetKey: chosenPreset, ...(trimmed ? { instructions: trimmed } : {}) });
      setError(null);
      show(readReview(next));
    } catch (failure) {
      setError(userMessage(failure, '重审失败'));
    } finally {
      setRedrafting(false);
    }
  };

  if (loading && !review) return <Text className={styles.muted}>正在加载审查…</Text>;

  const stage = review ? (REVIEW_STAGES[review.stage] ?? { label: review.stage, badge: 'default' as const, progress: 0, description: '' }) : null;
  const sections = review?.document?.version.sections ?? [];

  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">合同审查</Text>
        <Button className={styles.refresh} size="small" appearance="subtle" icon={<RefreshCw size={14} />} disabled={loading} onClick={() => void refresh()}>
          刷新
        </Button>
      </div>
      <ErrorBar message={error} />
      {review && stage && (
        <div className={styles.panel} aria-label="审查进度">
          <div className={styles.stageLine}>
            <StatusBadge variant={stage.badge}>{stage.label}</StatusBadge>
            <Text>{stage.description}</Text>
          </div>
          <ProgressBar value={stage.progress} max={1} color={review.stage === 'failed' ? 'error' : 'brand'} thickness="large" />
          {review.stage === 'failed' && review.error && <Text className={styles.error}>{review.error}</Text>}
        </div>
      )}
      {review && (
        <div role="list" aria-label="红线稿">
          {sections.length === 0 ? (
            <Text className={styles.muted}>红线稿还没有内容。</Text>
          ) : (
            sections.map((section) => (
              <section key={section.key} role="listitem" className={styles.section} aria-label={section.title}>
                <Text weight="semibold">{section.title}</Text>
                <SectionBody content={section.content} labels={sectionLabels(null, section.key)} liveText={null} />
              </section>
            ))
          )}
        </div>
      )}
      {review && !readOnly && (
        <div className={styles.redraft}>
          <Field label="口径">
            <Dropdown
              disabled={live}
              value={presets.find((p) => p.key === chosenPreset)?.label ?? ''}
              selectedOptions={[chosenPreset]}
              onOptionSelect={(_e, data) => data.optionValue && setPreset(data.optionValue)}
            >
              {presets.map((p) => (
                <Option key={p.key} value={p.key}>
                  {p.label}
                </Option>
              ))}
            </Dropdown>
          </Field>
          <Field label="补充指令（可留空）">
            <Textarea
              rows={1}
              disabled={live}
              placeholder="例如：重点看违约责任与解除条件，押金退还要写死时限"
              value={instructions}
              onChange={(_e, data) => setInstructions(data.value)}
            />
          </Field>
          <Button appearance="primary" disabled={live || redrafting} onClick={() => void redraft()}>
            {live ? '正在生成…' : '换口径重审'}
          </Button>
        </div>
      )}
    </div>
  );
}
