import type { Tenant, User } from '@vemo/norvane-api';

// Records as the cloud returns them, with only what a test cares about spelled out.

export function tenant(id: string, name: string, type: Tenant['type'] = 'team'): Tenant {
  return { id, name, type };
}

export const personal = tenant('p-1', '张明', 'personal');
export const teamA = tenant('t-a', '明理律师事务所');
export const teamB = tenant('t-b', '衡平律师事务所');

export function user(fields: Partial<User> & { profile?: Partial<User['profile']> } = {}): User {
  return { email: 'zhang@example.cn', personalTenantId: 'p-1', ...fields, profile: { ...fields.profile } } as User;
}
