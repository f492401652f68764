import type { ReactNode } from 'react';
import { Badge, type BadgeProps } from '@fluentui/react-components';

export type BadgeVariant = 'default' | 'accent' | 'good' | 'warn' | 'bad' | 'ghost';

const STYLES: Record<BadgeVariant, Pick<BadgeProps, 'color' | 'appearance'>> = {
  default: { color: 'informative', appearance: 'tint' },
  accent: { color: 'brand', appearance: 'tint' },
  good: { color: 'success', appearance: 'tint' },
  warn: { color: 'warning', appearance: 'tint' },
  bad: { color: 'danger', appearance: 'tint' },
  ghost: { color: 'informative', appearance: 'outline' },
};

export function StatusBadge({ variant = 'default', children }: { variant?: BadgeVariant; children: ReactNode }) {
  return (
    <Badge {...STYLES[variant]} shape="rounded" size="medium">
      {children}
    </Badge>
  );
}
