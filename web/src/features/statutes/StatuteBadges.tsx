import { StatusBadge } from '../../shared/controls/StatusBadge';
import { provenanceBadge, validityBadge, type StatuteHit } from './statuteHits';

export function StatuteBadges({ hit }: { hit: StatuteHit }) {
  const badges = [validityBadge(hit.status), provenanceBadge(hit.provenance)].filter((b) => b !== null);
  return (
    <>
      {badges.map((badge) => (
        <StatusBadge key={badge.text} variant={badge.variant}>
          {badge.text}
        </StatusBadge>
      ))}
    </>
  );
}
