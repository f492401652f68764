/** How long ago a file changed; `modifiedAt` and `now` in Unix seconds. */
export function agoText(modifiedAt: number | null, now: number): string {
  if (modifiedAt === null || !Number.isFinite(modifiedAt)) return '时间未知';
  const seconds = Math.max(0, now - modifiedAt);
  if (seconds < 3600) return `${Math.max(1, Math.floor(seconds / 60))} 分钟前`;
  if (seconds < 86400) return `${Math.floor(seconds / 3600)} 小时前`;
  return `${Math.floor(seconds / 86400)} 天前`;
}

/** "{M}月{D}日 归档" from the date part of an ISO time. */
export function archivedText(updatedAt: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(updatedAt);
  if (!match) return '时间未知';
  return `${Number(match[2])}月${Number(match[3])}日 归档`;
}
