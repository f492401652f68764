import type { ApiClient, Query } from './client';
import { seg, serviceCalls } from './client';
import { paged, type ApiRecord, type Page } from './common';

export interface Profile {
  name?: string | null;
  firm?: string | null;
  licenseNo?: string | null;
  phone?: string | null;
  title?: string | null;
}

export interface User extends ApiRecord {
  email: string;
  personalTenantId: string;
  profile: Profile;
}

export type TenantType = 'personal' | 'team';
export type TenantRole = 'owner' | 'admin' | 'member';
export type EmailCodePurpose = 'registration' | 'password';
export type InvitationStatus = 'pending' | 'accepted' | 'revoked';

export interface Tenant extends ApiRecord {
  id: string;
  name: string;
  type: TenantType;
}

export interface Member extends ApiRecord {
  role?: TenantRole;
}

export interface Invitation extends ApiRecord {
  status: InvitationStatus;
}

export interface RegisterBody {
  email: string;
  verificationId: string;
  code: string;
  password: string;
}

export type SetPasswordBody = Omit<RegisterBody, 'email'>;
export type ResetPasswordBody = RegisterBody;

export function createIamService(client: ApiClient) {
  const { call } = serviceCalls(client, 'iam');

  return {
    login: (email: string, password: string) =>
      call<{ token: string }>('POST', '/sessions', { body: { email, method: 'password', password } }),
    logout: () => call<void>('DELETE', '/sessions/current'),
    me: () => call<User>('GET', '/users/me'),
    myTenants: () => call<Tenant[]>('GET', '/users/me/tenants'),
    register: (body: RegisterBody) => call<void>('POST', '/users', { body }),
    setPassword: (body: SetPasswordBody) => call<void>('PUT', '/users/me/password', { body }),
    resetPassword: (body: ResetPasswordBody) => call<void>('POST', '/users/password-resets', { body }),
    setProfile: (body: Profile) => call<User>('PUT', '/users/me/profile', { body }),
    acceptInvitation: (token: string) => call<{ role: TenantRole }>('POST', '/users/me/memberships', { body: { token } }),
    requestEmailCode: (email: string, purpose: EmailCodePurpose) =>
      call<{ verificationId: string }>('POST', '/email-verifications', { body: { email, purpose } }),
    roles: () => call<unknown>('GET', '/roles'),
    tenantAccess: (tenantId: string) => call<{ role: TenantRole }>('GET', `/access/tenants/${seg(tenantId)}`),
    tenants: {
      create: (name: string) => call<Tenant>('POST', '/tenants', { body: { name } }),
      get: (tenantId: string) => call<Tenant>('GET', `/tenants/${seg(tenantId)}`),
      rename: (tenantId: string, name: string) => call<void>('PATCH', `/tenants/${seg(tenantId)}`, { body: { name } }),
      listMembers: (tenantId: string, query?: Query) =>
        call<Page<Member>>('GET', `/tenants/${seg(tenantId)}/members`, { query: paged(query, 1, 100) }),
      setMemberRole: (tenantId: string, userId: string, role: TenantRole) =>
        call<void>('PUT', `/tenants/${seg(tenantId)}/members/${seg(userId)}/role`, { body: { role } }),
      removeMember: (tenantId: string, userId: string) =>
        call<void>('DELETE', `/tenants/${seg(tenantId)}/members/${seg(userId)}`),
      listInvitations: (tenantId: string, query?: Query) =>
        call<Page<Invitation>>('GET', `/tenants/${seg(tenantId)}/invitations`, { query: paged(query, 1, 100) }),
      invite: (tenantId: string, email: string) =>
        call<void>('POST', `/tenants/${seg(tenantId)}/invitations`, { body: { email } }),
      revokeInvitation: (tenantId: string, invitationId: string) =>
        call<void>('DELETE', `/tenants/${seg(tenantId)}/invitations/${seg(invitationId)}`),
    },
  };
}

export type IamService = ReturnType<typeof createIamService>;
