import { Button, makeStyles } from '@fluentui/react-components';
import { Quote } from 'lucide-react';
import { evidenceLinks, type SentenceRef } from './evidence';
import type { EvidenceRef } from './recordingTypes';

const useStyles = makeStyles({ links: { display: 'flex', flexWrap: 'wrap', gap: '4px' } });

/** Buttons that play the sentences a value was taken from. */
export function EvidenceLinks({ evidence, onSeek }: { evidence: readonly EvidenceRef[] | null | undefined; onSeek: (ref: SentenceRef) => void }) {
  const styles = useStyles();
  const links = evidenceLinks(evidence);
  if (links.length === 0) return null;
  return (
    <div className={styles.links}>
      {links.map((link, index) => (
        <Button key={`${link.label}-${index}`} size="small" appearance="subtle" icon={<Quote size={12} />} title={link.quote || undefined} onClick={() => onSeek(link)}>
          {link.label}
        </Button>
      ))}
    </div>
  );
}
