import { useEffect, useMemo, useState } from 'react';
import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Check, ChevronDown, ChevronRight, Search } from 'lucide-react';
import type { ChatStage } from '../../shared/runs/chatRunEvents';
import { KIND_LABELS, anchorOf, displayTitle, readSources, retrievalSummary, sourceMeta } from './answerSources';
import { statusBadgeOf } from './CitationChip';
import type { RunTraceView } from './displayItems';

export const STEP_LABELS: Record<ChatStage, string> = {
  triage: '分析问题，判断领域与争点',
  retrieval: '检索法规与类案',
  reason: '梳理事实与法律适用',
  answer: '撰写回答',
  repair: '校验引用并修正',
};
const TRACE_SOURCES = 6;

const useStyles = makeStyles({
  box: { border: `1px solid ${tokens.colorNeutralStroke2}`, borderRadius: '8px', padding: '4px 8px', marginBottom: '8px', backgroundColor: tokens.colorNeutralBackground2 },
  steps: { display: 'flex', flexDirection: 'column', gap: '6px', padding: '6px 4px 8px 8px' },
  step: { display: 'flex', alignItems: 'center', gap: '8px' },
  sources: { display: 'flex', flexDirection: 'column', gap: '4px', paddingLeft: '24px' },
  source: { display: 'flex', alignItems: 'center', gap: '6px', fontSize: tokens.fontSizeBase200, color: tokens.colorNeutralForeground2 },
  line: { color: tokens.colorNeutralForeground3 },
});

/** The stages a run went through, open while it runs, with the first sources under the retrieval step. */
export function RunTrace({ trace, sources: raw, onOpenReferences }: { trace: RunTraceView; sources: unknown[]; onOpenReferences: () => void }) {
  const styles = useStyles();
  const [open, setOpen] = useState(!trace.finished);
  useEffect(() => setOpen(!trace.finished), [trace.finished]);
  const sources = useMemo(() => readSources(raw), [raw]);
  const summary = retrievalSummary(sources);
  const head = `${trace.finished ? '检索完成' : '正在分析'} 已完成 ${trace.stages.length} 步分析${summary ? ` · ${summary}` : ''}`;
  return (
    <div className={styles.box}>
      <Button appearance="transparent" size="small" icon={open ? <ChevronDown size={14} /> : <ChevronRight size={14} />} aria-expanded={open} onClick={() => setOpen(!open)}>
        {head}
      </Button>
      {open && (
        <div className={styles.steps}>
          {trace.stages.map((stage, i) => {
            const current = !trace.finished && i === trace.stages.length - 1;
            return (
              <div key={stage}>
                <div className={styles.step}>
                  {current ? <Spinner size="extra-tiny" /> : <Check size={14} />}
                  <Text>{STEP_LABELS[stage]}</Text>
                </div>
                {stage === 'retrieval' && sources.length > 0 && (
                  <div className={styles.sources}>
                    {sources.slice(0, TRACE_SOURCES).map((source, j) => (
                      <div key={j} className={styles.source}>
                        <span>
                          {KIND_LABELS[source.kind]} {anchorOf(source, sources).slice(1)}
                        </span>
                        <span>{displayTitle(source)}</span>
                        <span>{sourceMeta(source)}</span>
                        {statusBadgeOf(source)}
                      </div>
                    ))}
                  </div>
                )}
              </div>
            );
          })}
          {sources.length > 0 && (
            <Button size="small" appearance="subtle" onClick={onOpenReferences}>
              {sources.length > TRACE_SOURCES ? `还有 ${sources.length - TRACE_SOURCES} 条，在参考资料中查看全部` : '在参考资料中查看'}
            </Button>
          )}
        </div>
      )}
    </div>
  );
}

/** "已检索 2 条法规": the sources of an answer without a trace; pending while the run still looks things up. */
export function RetrievalLine({ sources: raw, pending, onOpenReferences }: { sources: unknown[]; pending: boolean; onOpenReferences: () => void }) {
  const styles = useStyles();
  const sources = useMemo(() => readSources(raw), [raw]);
  if (sources.length === 0 && !pending) return null;
  return (
    <Button
      appearance="transparent"
      size="small"
      className={styles.line}
      icon={<Search size={14} />}
      title="打开参考资料（⌘⇧R）"
      disabled={sources.length === 0}
      onClick={onOpenReferences}
    >
      {pending ? '检索中' : '已检索'} {retrievalSummary(sources)}
    </Button>
  );
}
