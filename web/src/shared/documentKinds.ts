// What a document's form and stance are called; the documents feature and the firm's templates both show them.
export const STANCE_LABELS: Readonly<Record<string, string>> = {
  claimant: '我方起诉 / 申请',
  respondent: '我方答辩',
  applicant: '申请',
  'third-party': '第三人',
  neutral: '中性',
};
export const stanceLabel = (stance: string): string => STANCE_LABELS[stance] ?? stance;

export const FORM_LABELS: Readonly<Record<string, string>> = {
  complaint: '起诉状',
  defense: '答辩状',
  counterclaim: '反诉状',
  appeal: '上诉状',
  'appeal-defense': '上诉答辩状',
  'retrial-application': '再审申请书',
  'third-party-statement': '第三人意见陈述书',
  'property-preservation-application': '财产保全申请书',
  'conduct-preservation-application': '行为保全申请书',
  'advance-execution-application': '先予执行申请书',
  'appraisal-application': '鉴定申请书',
  'claim-amendment-application': '增加、变更诉讼请求申请书',
  'declaration-missing-or-death-application': '宣告失踪、宣告死亡申请书',
  'arbitration-application': '仲裁申请书',
  'arbitration-defense': '仲裁答辩书',
  'arbitration-counterclaim': '仲裁反请求申请书',
  'arbitration-preservation-application': '仲裁财产保全申请书',
  'administrative-reconsideration-application': '行政复议申请书',
  'administrative-compensation-application': '行政赔偿申请书',
  'state-compensation-application': '国家赔偿申请书',
  'state-compensation-defense': '国家赔偿答辩状',
  'power-of-attorney-administrative': '授权委托书（行政）',
  'capacity-determination-application': '认定无、限制民事行为能力申请书',
};
export const formLabel = (form: string): string => FORM_LABELS[form] ?? '其他文书';
