/** 90 → "1 小时 30 分", 120 → "2 小时", 45 → "45 分钟"; nothing → "0 分钟". */
export function durationLabel(minutes: number | null | undefined): string {
  const total = typeof minutes === 'number' && Number.isFinite(minutes) && minutes > 0 ? Math.round(minutes) : 0;
  if (total < 60) return `${total} 分钟`;
  const hours = Math.floor(total / 60);
  const rest = total % 60;
  return rest === 0 ? `${hours} 小时` : `${hours} 小时 ${rest} 分`;
}
