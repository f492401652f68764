import { useCallback, useEffect, useState } from 'react';
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Spinner,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { X } from 'lucide-react';
import { copyText } from '../../shared/copyText';
import { cleanExcerpt } from '../../shared/statuteText';
import { isWebUrl, openWebUrl } from '../../shared/webLinks';
import { HighlightedText } from './HighlightedText';
import { StatuteBadges } from './StatuteBadges';
import { COPIED_ARTICLE } from './StatuteCard';
import { readHits, type StatuteHit } from './statuteHits';
import type { KnowledgeCalls } from './statuteSearchStore';
import { publicationText } from './statuteTerms';

const useStyles = makeStyles({
  surface: { maxWidth: 'min(720px, 96vw)' },
  meta: { display: 'flex', alignItems: 'center', gap: '8px', flexWrap: 'wrap', color: tokens.colorNeutralForeground3 },
  body: { display: 'flex', flexDirection: 'column', gap: '10px' },
  text: { lineHeight: '1.8', whiteSpace: 'pre-wrap' },
  context: { display: 'flex', flexDirection: 'column', gap: '8px', borderTop: `1px solid ${tokens.colorNeutralStroke2}`, paddingTop: '10px' },
  neighbour: { lineHeight: '1.7' },
});

type Neighbours = { kind: 'loading' } | { kind: 'failed' } | { kind: 'ready'; hits: StatuteHit[] };

/** The whole article with its neighbours in the same release; a failed neighbour load only touches that list. */
export function StatuteDetailDialog({
  hit,
  terms,
  neighbors,
  onClose,
}: {
  hit: StatuteHit;
  terms: readonly string[];
  neighbors: KnowledgeCalls['neighbors'];
  onClose: () => void;
}) {
  const styles = useStyles();
  const [context, setContext] = useState<Neighbours>({ kind: 'loading' });

  const load = useCallback(() => {
    let live = true;
    setContext({ kind: 'loading' });
    neighbors(hit.releaseId, hit.chunkId).then(
      (answer) => live && setContext({ kind: 'ready', hits: readHits(answer).filter((n) => n.chunkId !== hit.chunkId) }),
      () => live && setContext({ kind: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, [hit, neighbors]);

  useEffect(() => load(), [load]);

  return (
    <Dialog open onOpenChange={(_, data) => !data.open && onClose()}>
      <DialogSurface className={styles.surface}>
        <DialogBody>
          <DialogTitle action={<Button appearance="subtle" aria-label="关闭" icon={<X size={16} />} onClick={onClose} />}>
            {hit.title}
          </DialogTitle>
          <DialogContent className={styles.body}>
            <div className={styles.meta}>
              <StatuteBadges hit={hit} />
              <Text size={200}>{publicationText(hit.publicationDate)}</Text>
            </div>
            {hit.articleNo && <Text weight="semibold">{hit.articleNo}</Text>}
            <Text className={styles.text}>
              <HighlightedText text={cleanExcerpt(hit.text, hit.articleNo)} terms={terms} />
            </Text>
            <section className={styles.context} aria-label="上下文条文">
              <Text weight="semibold">上下文条文</Text>
              {context.kind === 'loading' && <Spinner size="tiny" label="加载上下文…" labelPosition="after" />}
              {context.kind === 'failed' && (
                <div>
                  <Text>上下文加载失败</Text>{' '}
                  <Button size="small" onClick={() => load()}>
                    重试
                  </Button>
                </div>
              )}
              {context.kind === 'ready' && context.hits.length === 0 && <Text>没有相邻条文</Text>}
              {context.kind === 'ready' &&
                context.hits.map((n) => (
                  <Text key={n.chunkId} className={styles.neighbour}>
                    {n.articleNo && <b>{n.articleNo} </b>}
                    {cleanExcerpt(n.text, n.articleNo)}
                  </Text>
                ))}
            </section>
          </DialogContent>
          <DialogActions>
            <Button onClick={() => void copyText(hit.text, COPIED_ARTICLE)}>复制条文</Button>
            {isWebUrl(hit.url) && (
              <Button appearance="primary" onClick={() => openWebUrl(hit.url)}>
                打开原文
              </Button>
            )}
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
