import type { CaseTab } from '../../frame/navigation';

/** What a chip does: hand a prompt to the case chat, or leave the AI mode onto a tab. */
export type QuickTarget = { kind: 'ask'; prompt: string } | { kind: 'group'; tab: CaseTab } | { kind: 'overview' };

export interface QuickAction {
  key: string;
  label: string;
  hint: string;
  target: QuickTarget;
}

const TRIAL_PREP_PROMPT = [
  '请为本案生成一份备庭包，用 Markdown 分六节，二级标题固定为：',
  '## 一、案件基本情况与争议焦点',
  '## 二、我方主张与证据清单',
  '## 三、对方可能的主张与反驳要点',
  '## 四、法律依据与类案倾向',
  '## 五、我方风险点与应对',
  '## 六、庭审提纲（发问、举证质证、辩论要点）',
  '要求：以本案材料为准并标注出处；证据按「证据名称 — 证明目的 — 对应材料」列出；法律依据注明现行有效性；风险点按高 / 中 / 低标注；材料里没有的事实写「待核实」，不要编造。',
].join('\n');

export const QUICK_ACTIONS: readonly QuickAction[] = [
  { key: 'trial-prep', label: '备庭包', hint: '交给本案对话按六节提纲生成；回答可「存为便签」留底、导出 Word / PDF', target: { kind: 'ask', prompt: TRIAL_PREP_PROMPT } },
  { key: 'analysis', label: '案情分析', hint: '案情概览的摘要段：按材料自动生成，可改写、锁定、重生成', target: { kind: 'overview' } },
  { key: 'issues', label: '争点归纳', hint: '案情概览的争点段', target: { kind: 'overview' } },
  { key: 'claims', label: '请求权梳理', hint: '案情概览的请求段：我方可主张的请求与依据', target: { kind: 'overview' } },
  { key: 'defenses', label: '抗辩预判', hint: '案情概览的抗辩段：对方可能提出的抗辩事由', target: { kind: 'overview' } },
  { key: 'evidence', label: '证据图', hint: '案情概览的证据图：每项主张对应的证据与缺口', target: { kind: 'overview' } },
  { key: 'risks', label: '风险提示', hint: '案情概览的风险段', target: { kind: 'overview' } },
  { key: 'deadlines', label: '期限梳理', hint: '按办案轨道推导出的期限任务与提醒', target: { kind: 'group', tab: 'tasks' } },
  {
    key: 'legal-basis',
    label: '法律依据',
    hint: '交给本案对话，回答带法条来源卡',
    target: { kind: 'ask', prompt: '请列出本案涉及的法律依据：法律、司法解释、相关指导性案例，给出条文要点和对本案的适用说明，标明现行有效性。' },
  },
  {
    key: 'precedents',
    label: '类案检索',
    hint: '交给本案对话，回答带类案来源卡',
    target: { kind: 'ask', prompt: '请检索与本案案由、争议焦点相近的类案，说明各案的裁判要旨、与本案的异同，以及对我方策略的启示。' },
  },
  { key: 'draft', label: '写文书', hint: '起诉状、答辩状、代理词、质证意见等，按模板起草', target: { kind: 'group', tab: 'docs' } },
];
