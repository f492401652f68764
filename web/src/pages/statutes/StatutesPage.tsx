import { useMemo, useState } from 'react';
import { Button, Input, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Search, X } from 'lucide-react';
import { useSessionServices } from '../../features/session/sessionServices';
import { StatuteCard } from '../../features/statutes/StatuteCard';
import { StatuteDetailDialog } from '../../features/statutes/StatuteDetailDialog';
import { HISTORY_SHOWN } from '../../features/statutes/statuteHistory';
import { resultView, type StatuteHit } from '../../features/statutes/statuteHits';
import { createStatuteSearch, type StatuteSearch } from '../../features/statutes/statuteSearchStore';
import { searchTerms } from '../../features/statutes/statuteTerms';
import { localStorageKeys } from '../../platform/storage';
import { useStore } from '../../shared/store';
import type { PageProps } from '../../frame/pageProps';

export const SUGGESTED_SEARCHES = ['民法典', '民事诉讼法', '劳动合同法', '公司法', '民间借贷司法解释', '物业管理条例'];

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: '14px', padding: '24px 28px', minWidth: 0, overflowY: 'auto', height: '100%', boxSizing: 'border-box' },
  lead: { color: tokens.colorNeutralForeground3 },
  row: { display: 'flex', gap: '8px', alignItems: 'center' },
  field: { flexGrow: 1, maxWidth: '720px' },
  chips: { display: 'flex', gap: '8px', flexWrap: 'wrap' },
  section: { display: 'flex', flexDirection: 'column', gap: '8px' },
  historyRow: { display: 'flex', alignItems: 'center', gap: '8px' },
  muted: { color: tokens.colorNeutralForeground3 },
  warning: { color: tokens.colorPaletteDarkOrangeForeground1 },
  list: { display: 'flex', flexDirection: 'column', gap: '10px', maxWidth: '900px' },
});

function StartView({ search, onPick }: { search: StatuteSearch; onPick: (query: string) => void }) {
  const styles = useStyles();
  const history = useStore(search.state, (s) => s.history);
  return (
    <>
      <section className={styles.section} aria-label="常用法规">
        <Text weight="semibold">常用法规</Text>
        <div className={styles.chips}>
          {SUGGESTED_SEARCHES.map((query) => (
            <Button key={query} size="small" shape="circular" onClick={() => onPick(query)}>
              {query}
            </Button>
          ))}
        </div>
      </section>
      <section className={styles.section} aria-label="最近检索">
        <Text weight="semibold">最近检索</Text>
        {history.length === 0 && <Text className={styles.muted}>还没有检索记录</Text>}
        {history.slice(0, HISTORY_SHOWN).map((entry) => (
          <div key={entry.query} className={styles.historyRow}>
            <Button appearance="subtle" onClick={() => onPick(entry.query)}>
              {entry.query}
            </Button>
            <Text size={200} className={styles.muted}>
              {entry.hits} 条结果
            </Text>
            <Button
              size="small"
              appearance="transparent"
              aria-label={`删除检索记录 ${entry.query}`}
              icon={<X size={14} />}
              onClick={() => search.forget(entry.query)}
            />
          </div>
        ))}
        <Text size={200} className={styles.muted}>
          检索历史只保存在本机。
        </Text>
      </section>
    </>
  );
}

/** The statute search view: search row, start view with suggestions and history, or one query's results. */
export function StatutesPage({ title }: PageProps) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [search] = useState(() => createStatuteSearch({ knowledge: api.knowledge, storage: localStorageKeys }));
  const phase = useStore(search.state, (s) => s.phase);
  const [text, setText] = useState('');
  const [detail, setDetail] = useState<StatuteHit | null>(null);
  const terms = useMemo(() => (phase.kind === 'start' ? [] : searchTerms(phase.query)), [phase]);

  const pick = (query: string) => {
    setText(query);
    void search.search(query);
  };
  const clear = () => {
    setText('');
    search.clear();
  };

  return (
    <section className={styles.page} aria-label={title}>
      <Text as="h1" size={600} weight="semibold">
        法规检索
      </Text>
      <Text className={styles.lead}>法规库由知识服务提供，命中条文均可打开原文核对；标「未核验」的来源尚未人工校对。</Text>
      <form
        className={styles.row}
        role="search"
        onSubmit={(event) => {
          event.preventDefault();
          void search.search(text);
        }}
      >
        <Input
          className={styles.field}
          aria-label="检索法规"
          placeholder="搜法规名、条文关键词检索"
          value={text}
          onChange={(_, data) => setText(data.value)}
          contentBefore={<Search size={16} />}
          contentAfter={
            text !== '' ? <Button size="small" appearance="transparent" aria-label="清空" icon={<X size={14} />} onClick={clear} /> : undefined
          }
        />
        <Button type="submit" appearance="primary" disabled={text.trim() === ''}>
          检索
        </Button>
      </form>
      {phase.kind === 'start' && <StartView search={search} onPick={pick} />}
      {phase.kind === 'loading' && <Spinner size="small" label="检索中…" labelPosition="after" />}
      {phase.kind === 'failed' && (
        <div className={styles.row} role="alert">
          <Text>{phase.message}</Text>
          <Button size="small" onClick={() => void search.retry()}>
            重试
          </Button>
        </div>
      )}
      {phase.kind === 'done' && <ResultList view={resultView(phase.result)} terms={terms} onOpen={setDetail} />}
      {detail && <StatuteDetailDialog hit={detail} terms={terms} neighbors={api.knowledge.neighbors} onClose={() => setDetail(null)} />}
    </section>
  );
}

function ResultList({ view, terms, onOpen }: { view: ReturnType<typeof resultView>; terms: string[]; onOpen: (hit: StatuteHit) => void }) {
  const styles = useStyles();
  if (view.kind === 'empty') return <Text className={styles.muted}>没有找到相关法规</Text>;
  if (view.kind === 'unavailable') return <Text className={styles.muted}>法规库暂不可用</Text>;
  return (
    <div className={styles.list}>
      <Text className={styles.muted}>{view.summary}</Text>
      {view.warnings.map((warning) => (
        <Text key={warning} size={200} className={styles.warning}>
          {warning}
        </Text>
      ))}
      {view.hits.map((hit, i) => (
        <StatuteCard key={`${hit.chunkId}-${i}`} hit={hit} terms={terms} onOpen={() => onOpen(hit)} />
      ))}
    </div>
  );
}
