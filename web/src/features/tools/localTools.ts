export type LocalToolKey = 'fee' | 'interest' | 'deadline' | 'labor';

export interface LocalTool {
  key: LocalToolKey;
  name: string;
  description: string;
}

export const localTools: readonly LocalTool[] = [
  { key: 'fee', name: '诉讼费计算', description: '受理费 · 保全费 · 执行费' },
  { key: 'interest', name: '利息计算', description: '按年利率/LPR 计息 · 迟延履行利息' },
  { key: 'deadline', name: '期限与时效', description: '上诉期/举证期推算 · 诉讼时效届满' },
  { key: 'labor', name: '劳动争议计算', description: '经济补偿 · 加班费 · 二倍工资 · 年假 · 竞业 · 工伤' },
];

/** The directory's categories of local tools; the server's calculators follow under their own. */
export const toolCategories: readonly { label: string; tools: readonly LocalToolKey[] }[] = [
  { label: '财务计算', tools: ['fee', 'interest'] },
  { label: '时限与日期', tools: ['deadline'] },
  { label: '劳动争议', tools: ['labor'] },
];

export const SERVER_CATEGORY = '服务端计算 · 按现行法规';
export const TOOLS_DISCLAIMER = '结果按公开费率与法定规则估算，仅供参考。';
export const DIRECTORY_FOOTNOTE = '计算结果按公开费率与法定规则估算，仅供参考，正式收费与期限以法院与法律规定为准。';

export function findLocalTool(key: string): LocalTool | null {
  return localTools.find((tool) => tool.key === key) ?? null;
}

const SERVER_PREFIX = 'srv:';

/** The selection: "" for the directory, a local tool's key, or "srv:" and a server calculator's id. */
export function serverKey(id: string): string {
  return SERVER_PREFIX + id;
}

export function serverIdOf(selection: string): string | null {
  return selection.startsWith(SERVER_PREFIX) ? selection.slice(SERVER_PREFIX.length) : null;
}
