import { Button, Card, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Copy, ExternalLink } from 'lucide-react';
import { copyText } from '../../shared/copyText';
import { cleanExcerpt } from '../../shared/statuteText';
import { isWebUrl, openWebUrl } from '../../shared/webLinks';
import { HighlightedText } from './HighlightedText';
import { StatuteBadges } from './StatuteBadges';
import { publicationText } from './statuteTerms';
import type { StatuteHit } from './statuteHits';

export const COPIED_ARTICLE = '已复制条文';

const useStyles = makeStyles({
  card: { cursor: 'pointer', gap: '6px' },
  head: { display: 'flex', alignItems: 'center', gap: '8px', flexWrap: 'wrap' },
  article: { color: tokens.colorNeutralForeground2, fontWeight: tokens.fontWeightSemibold },
  excerpt: { lineHeight: '1.7', display: '-webkit-box', WebkitLineClamp: '4', WebkitBoxOrient: 'vertical', overflow: 'hidden' },
  foot: { display: 'flex', alignItems: 'center', gap: '8px', color: tokens.colorNeutralForeground3 },
  grow: { flexGrow: 1 },
});

/** One hit: title and badges, article, excerpt with the terms marked, publication and actions. */
export function StatuteCard({ hit, terms, onOpen }: { hit: StatuteHit; terms: readonly string[]; onOpen: () => void }) {
  const styles = useStyles();
  return (
    <Card className={styles.card} onClick={onOpen} role="article" aria-label={`${hit.title} ${hit.articleNo ?? ''}`.trim()}>
      <div className={styles.head}>
        <Text weight="semibold" size={400}>
          {hit.title}
        </Text>
        <StatuteBadges hit={hit} />
      </div>
      {hit.articleNo && <Text className={styles.article}>{hit.articleNo}</Text>}
      <Text className={styles.excerpt}>
        <HighlightedText text={cleanExcerpt(hit.text, hit.articleNo)} terms={terms} />
      </Text>
      <div className={styles.foot} onClick={(event) => event.stopPropagation()}>
        <Text size={200} className={styles.grow}>
          {publicationText(hit.publicationDate)}
        </Text>
        {isWebUrl(hit.url) && (
          <Button size="small" appearance="subtle" icon={<ExternalLink size={14} />} onClick={() => openWebUrl(hit.url)}>
            原文
          </Button>
        )}
        <Button size="small" appearance="subtle" icon={<Copy size={14} />} onClick={() => void copyText(hit.text, COPIED_ARTICLE)}>
          复制
        </Button>
      </div>
    </Card>
  );
}
