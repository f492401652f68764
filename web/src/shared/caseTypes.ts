// The case types of a matter and the two roles a firm takes in one, as the forms that make a case offer them.

export const CASE_TYPE_OPTIONS = [
  { value: 'civil', label: '民事' },
  { value: 'criminal', label: '刑事' },
  { value: 'administrative', label: '行政' },
  { value: 'arbitration', label: '仲裁' },
  { value: 'execution', label: '执行' },
] as const;

export const ROLE_OPTIONS = [
  { value: 'plaintiff', label: '原告' },
  { value: 'defendant', label: '被告' },
] as const;
