/** What a registration's role means for its cloud matter. */
export interface MatterRole {
  caseType: 'civil' | 'criminal';
  role: 'plaintiff' | 'defendant';
}

/** The registration roles that make a matter, in the order every role choice lists them. */
export const LOCAL_ROLE_TO_MATTER: Readonly<Record<string, MatterRole>> = {
  原告代理: { caseType: 'civil', role: 'plaintiff' },
  被告代理: { caseType: 'civil', role: 'defendant' },
  刑事辩护: { caseType: 'criminal', role: 'defendant' },
};

export const LOCAL_ROLES: readonly string[] = Object.keys(LOCAL_ROLE_TO_MATTER);

export const ROLE_PLACEHOLDER = '选择角色';

/** The matter of a role; null for any other text, the scanner's "待确认" above all. */
export function matterRoleOf(role: string): MatterRole | null {
  return Object.hasOwn(LOCAL_ROLE_TO_MATTER, role) ? LOCAL_ROLE_TO_MATTER[role] : null;
}
