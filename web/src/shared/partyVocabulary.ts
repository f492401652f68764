// The party roles and sides every page names a party by.

export const PARTY_ROLES = [
  { value: 'plaintiff', label: '原告' },
  { value: 'defendant', label: '被告' },
  { value: 'third_party', label: '第三人' },
  { value: 'private_prosecutor', label: '自诉人' },
  { value: 'applicant', label: '申请人' },
  { value: 'respondent', label: '被申请人' },
  { value: 'appellant', label: '上诉人' },
  { value: 'appellee', label: '被上诉人' },
  { value: 'execution_applicant', label: '申请执行人' },
  { value: 'execution_respondent', label: '被执行人' },
  { value: 'compensation_claimant', label: '赔偿请求人' },
  { value: 'compensation_obligor', label: '赔偿义务机关' },
  { value: 'other', label: '其他' },
] as const;

export const PARTY_SIDES = [
  { value: 'ours', label: '我方' },
  { value: 'opposing', label: '对方' },
  { value: 'third', label: '第三方' },
  { value: 'neutral', label: '中立' },
] as const;
