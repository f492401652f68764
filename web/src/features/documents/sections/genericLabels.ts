// Labels for field keys when the template names none, and for the entity-type variants of a party group.

const FIELD_LABELS: Readonly<Record<string, string>> = {
  plaintiff: '原告',
  defendant: '被告',
  thirdParty: '第三人',
  claimant: '原告 / 申请人',
  respondent: '被告 / 被申请人',
  agent: '委托诉讼代理人',
  court: '受理法院',
  name: '姓名 / 名称',
  gender: '性别',
  birthDate: '出生日期',
  ethnicity: '民族',
  nationality: '国籍',
  phone: '联系电话',
  habitualResidence: '经常居住地',
  idType: '证件类型',
  idNumber: '证件号码',
  employer: '工作单位',
  organization: '单位 / 机构',
  position: '职务',
  authority: '代理权限',
  hasAgent: '是否委托代理人',
  legalRepresentative: '法定代表人',
  creditCode: '统一社会信用代码',
  amount: '金额',
  date: '日期',
  address: '住所地',
  domicile: '住所地',
};

const ENTITY_LABELS: Readonly<Record<string, string>> = {
  'natural-person': '自然人',
  'legal-person': '法人',
  organization: '非法人组织',
  default: '',
};

export const OTHER_LABEL = '其他';

/** The generic label of a field key, "其他" for any other key. */
export function genericFieldLabel(key: string): string {
  return Object.hasOwn(FIELD_LABELS, key) ? FIELD_LABELS[key] : OTHER_LABEL;
}

/** The entity-type label of a variant key, or null when the key is no entity type. */
export function entityLabel(variant: string): string | null {
  return Object.hasOwn(ENTITY_LABELS, variant) ? ENTITY_LABELS[variant] : null;
}
