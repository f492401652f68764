import { describe, expect, test } from 'vitest';
import type { TenantRole, TenantType } from '@vemo/norvane-api';
import { looksLikeEmail, memberControls, teamVisibility } from './teamRules';

describe('the invitation address', () => {
  test.each([
    ['lawyer@firm.cn', true],
    ['  lawyer@firm.cn  ', true],
    ['a@b.c', true],
    ['a@b', false],
    ['a @b.cn', false],
    ['@b.cn', false],
    ['a@.cn', false],
    ['a@b.', false],
    ['a@@b.cn', false],
    ['a@b@c.cn', false],
    ['', false],
  ])('%j → %s', (text, ok) => {
    expect(looksLikeEmail(text)).toBe(ok);
  });
});

describe('what a user sees of the team', () => {
  test.each<[TenantRole | null, TenantType, { renameField: boolean; newTeam: boolean; inviteForm: boolean; invitations: boolean }]>([
    ['owner', 'team', { renameField: true, newTeam: false, inviteForm: true, invitations: true }],
    ['admin', 'team', { renameField: true, newTeam: false, inviteForm: true, invitations: true }],
    ['member', 'team', { renameField: false, newTeam: false, inviteForm: false, invitations: false }],
    ['owner', 'personal', { renameField: false, newTeam: true, inviteForm: false, invitations: false }],
    [null, 'team', { renameField: false, newTeam: false, inviteForm: false, invitations: false }],
  ])('%s in a %s tenant', (role, type, shown) => {
    expect(teamVisibility(role, type)).toEqual(shown);
  });

  const ME = 'me@firm.cn';
  test.each<[string, TenantRole, { role: TenantRole; email: string }, boolean]>([
    ['an admin on a member', 'admin', { role: 'member', email: 'a@firm.cn' }, true],
    ['an admin on another admin', 'admin', { role: 'admin', email: 'b@firm.cn' }, true],
    ['an admin on the owner', 'admin', { role: 'owner', email: 'boss@firm.cn' }, false],
    ['an admin on their own row, however the address is written', 'admin', { role: 'admin', email: ' ME@Firm.cn' }, false],
    ['the owner on a member', 'owner', { role: 'member', email: 'a@firm.cn' }, true],
    ['the owner on their own row', 'owner', { role: 'owner', email: ME }, false],
    ['a member on another member', 'member', { role: 'member', email: 'a@firm.cn' }, false],
  ])('%s (viewer %s, member %o): role control and remove shown = %s', (_name, viewer, member, shown) => {
    expect(memberControls(viewer, member, ME)).toBe(shown);
  });
});
