import type { TenantRole, TenantType } from '@vemo/norvane-api';

export const ROLE_LABELS: Readonly<Record<TenantRole, string>> = { owner: '所有者', admin: '管理员', member: '成员' };
export const TENANT_TYPE_LABELS: Readonly<Record<TenantType, string>> = { personal: '个人空间', team: '团队' };
export const MAX_TEAM_NAME = 60;

export function canManage(role: TenantRole | null | undefined): boolean {
  return role === 'owner' || role === 'admin';
}

/**
 * Whether an invitation may be sent to the trimmed text: no white space, exactly one "@" with something before
 * it, and after it something, a ".", and something more.
 */
export function looksLikeEmail(text: string): boolean {
  const value = text.trim();
  if (!value || /\s/.test(value)) return false;
  const parts = value.split('@');
  if (parts.length !== 2 || parts[0].length === 0) return false;
  return /^.+\..+$/.test(parts[1]);
}

export interface TeamVisibility {
  renameField: boolean;
  newTeam: boolean;
  inviteForm: boolean;
  invitations: boolean;
}

/** What a user with `role` sees of a tenant of `type`. */
export function teamVisibility(role: TenantRole | null | undefined, type: TenantType): TeamVisibility {
  const managesTeam = canManage(role) && type === 'team';
  return { renameField: managesTeam, newTeam: type === 'personal', inviteForm: managesTeam, invitations: managesTeam };
}

/** Whether a manager may change the member's role and remove them: never the owner nor themselves. */
export function memberControls(viewerRole: TenantRole | null | undefined, member: { role?: TenantRole; email: string }, viewerEmail: string | null): boolean {
  return canManage(viewerRole) && member.role !== 'owner' && !sameEmail(member.email, viewerEmail);
}

export function sameEmail(a: string | null | undefined, b: string | null | undefined): boolean {
  return !!a && !!b && a.trim().toLowerCase() === b.trim().toLowerCase();
}
