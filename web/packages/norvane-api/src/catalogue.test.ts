import { describe, expect, test } from 'vitest';
import type { TransportRequest } from './client';
import { gatherPages, type Page } from './common';
import { createApiClient } from './createApiClient';

// One row per endpoint method: what the wire must carry, written out by hand.
interface Row {
  op: string;
  via?: unknown[]; // arguments of a group factory on the way (execution, container)
  args?: unknown[];
  method?: string;
  url?: string;
  body?: unknown; // absent: the request has no body
  reply?: unknown;
  result?: unknown;
  builds?: unknown; // methods that build a value and send nothing
  failsAsNone?: boolean; // any failure, a missing tenant included, answers null
}

const API = 'https://api.vemo.test';
const SESSION_TENANT = 'T1';

const IAM: Row[] = [
  {
    op: 'iam.login',
    args: ['a@b.cn', 'pw'],
    method: 'POST',
    url: `${API}/api/iam/sessions`,
    body: { email: 'a@b.cn', method: 'password', password: 'pw' },
    reply: { token: 'tk' },
    result: { token: 'tk' },
  },
  { op: 'iam.logout', method: 'DELETE', url: `${API}/api/iam/sessions/current` },
  { op: 'iam.me', method: 'GET', url: `${API}/api/iam/users/me` },
  { op: 'iam.myTenants', method: 'GET', url: `${API}/api/iam/users/me/tenants`, reply: [{ id: 'T1', name: '个人', type: 'personal' }], result: [{ id: 'T1', name: '个人', type: 'personal' }] },
  {
    op: 'iam.register',
    args: [{ email: 'a@b.cn', verificationId: 'v1', code: '123456', password: 'pw' }],
    method: 'POST',
    url: `${API}/api/iam/users`,
    body: { email: 'a@b.cn', verificationId: 'v1', code: '123456', password: 'pw' },
  },
  {
    op: 'iam.setPassword',
    args: [{ verificationId: 'v1', code: '123456', password: 'pw2' }],
    method: 'PUT',
    url: `${API}/api/iam/users/me/password`,
    body: { verificationId: 'v1', code: '123456', password: 'pw2' },
  },
  {
    op: 'iam.resetPassword',
    args: [{ email: 'a@b.cn', verificationId: 'v2', code: '654321', password: 'pw3' }],
    method: 'POST',
    url: `${API}/api/iam/users/password-resets`,
    body: { email: 'a@b.cn', verificationId: 'v2', code: '654321', password: 'pw3' },
  },
  { op: 'iam.setProfile', args: [{ name: '张三', firm: null }], method: 'PUT', url: `${API}/api/iam/users/me/profile`, body: { name: '张三', firm: null } },
  { op: 'iam.acceptInvitation', args: ['inv tok'], method: 'POST', url: `${API}/api/iam/users/me/memberships`, body: { token: 'inv tok' } },
  {
    op: 'iam.requestEmailCode',
    args: ['a@b.cn', 'registration'],
    method: 'POST',
    url: `${API}/api/iam/email-verifications`,
    body: { email: 'a@b.cn', purpose: 'registration' },
    reply: { verificationId: 'v9' },
    result: { verificationId: 'v9' },
  },
  { op: 'iam.roles', method: 'GET', url: `${API}/api/iam/roles` },
  { op: 'iam.tenantAccess', args: ['t/2'], method: 'GET', url: `${API}/api/iam/access/tenants/t%2F2` },
  { op: 'iam.tenants.create', args: ['律所'], method: 'POST', url: `${API}/api/iam/tenants`, body: { name: '律所' } },
  { op: 'iam.tenants.get', args: ['T2'], method: 'GET', url: `${API}/api/iam/tenants/T2` },
  { op: 'iam.tenants.rename', args: ['T2', '新名'], method: 'PATCH', url: `${API}/api/iam/tenants/T2`, body: { name: '新名' } },
  { op: 'iam.tenants.listMembers', args: ['T2'], method: 'GET', url: `${API}/api/iam/tenants/T2/members?current=1&pageSize=100` },
  {
    op: 'iam.tenants.setMemberRole',
    args: ['T2', 'u 1', 'admin'],
    method: 'PUT',
    url: `${API}/api/iam/tenants/T2/members/u%201/role`,
    body: { role: 'admin' },
  },
  { op: 'iam.tenants.removeMember', args: ['T2', 'u1'], method: 'DELETE', url: `${API}/api/iam/tenants/T2/members/u1` },
  { op: 'iam.tenants.listInvitations', args: ['T2', { current: 2 }], method: 'GET', url: `${API}/api/iam/tenants/T2/invitations?current=2&pageSize=100` },
  { op: 'iam.tenants.invite', args: ['T2', 'c@d.cn'], method: 'POST', url: `${API}/api/iam/tenants/T2/invitations`, body: { email: 'c@d.cn' } },
  { op: 'iam.tenants.revokeInvitation', args: ['T2', 'i1'], method: 'DELETE', url: `${API}/api/iam/tenants/T2/invitations/i1` },
];

const M = `${API}/api/main/tenants/T1`;
const MAIN_OPEN = `${API}/api/main`;
const A = `${API}/api/ai/tenants/T1`;
const K = `${API}/api/knowledge/tenants/T1`;
const MATTER = [{ kind: 'matter', id: 'm1' }];
const WORKSPACE = [{ kind: 'workspace', id: 'w1' }];

const MAIN: Row[] = [
  // matters
  { op: 'main.listMatters', args: [{ current: 1, pageSize: 100 }], method: 'GET', url: `${M}/matters?current=1&pageSize=100` },
  { op: 'main.getMatter', args: ['m1'], method: 'GET', url: `${M}/matters/m1` },
  {
    op: 'main.createMatter',
    args: [{ title: '张三诉李四', caseType: 'civil', role: 'plaintiff', smallClaims: false }],
    method: 'POST',
    url: `${M}/matters`,
    body: { title: '张三诉李四', caseType: 'civil', role: 'plaintiff', smallClaims: false },
  },
  {
    op: 'main.updateMatter',
    args: ['m1', { court: null, caseNo: '（2025）京0105民初1号' }],
    method: 'PATCH',
    url: `${M}/matters/m1`,
    body: { court: null, caseNo: '（2025）京0105民初1号' },
  },
  { op: 'main.deleteMatter', args: ['m1'], method: 'DELETE', url: `${M}/matters/m1` },
  { op: 'main.batchDeleteMatters', args: [['m1', 'm2']], method: 'POST', url: `${M}/matters/batch-delete`, body: { ids: ['m1', 'm2'] } },
  { op: 'main.getPlan', args: ['m1'], method: 'GET', url: `${M}/matters/m1/plan` },
  { op: 'main.listEvents', args: ['m1', { current: 2, pageSize: 100 }], method: 'GET', url: `${M}/matters/m1/events?current=2&pageSize=100` },
  {
    op: 'main.recordEvent',
    args: ['m1', { type: 'judgment_served', occurredAt: '2025-03-01', requestId: 'r-1' }],
    method: 'POST',
    url: `${M}/matters/m1/events`,
    body: { type: 'judgment_served', occurredAt: '2025-03-01', requestId: 'r-1' },
  },
  { op: 'main.revokeEvent', args: ['m1', 'e/1'], method: 'POST', url: `${M}/matters/m1/events/e%2F1/revoke` },
  { op: 'main.listMatterTasks', args: ['m1', { current: 1, pageSize: 100 }], method: 'GET', url: `${M}/matters/m1/tasks?current=1&pageSize=100` },
  { op: 'main.listReminders', args: ['m1', { current: 1, pageSize: 100 }], method: 'GET', url: `${M}/matters/m1/reminders?current=1&pageSize=100` },
  {
    op: 'main.listTasks',
    args: [{ current: 1, pageSize: 100, from: '2025-01-01', to: '2025-01-31', status: null }],
    method: 'GET',
    url: `${M}/tasks?current=1&pageSize=100&from=2025-01-01&to=2025-01-31`,
  },
  { op: 'main.patchTask', args: ['m1', 't1', 'done'], method: 'PATCH', url: `${M}/matters/m1/tasks/t1`, body: { status: 'done' } },
  { op: 'main.explainTask', args: ['m1', 't1'], method: 'POST', url: `${M}/matters/m1/tasks/t1/explanation` },
  { op: 'main.reconcile', args: ['m1'], method: 'POST', url: `${M}/matters/m1/reconcile` },
  { op: 'main.matterOverview', args: ['m1'], method: 'GET', url: `${M}/matters/m1/overview` },
  { op: 'main.regenerateMatterOverview', args: ['m1'], method: 'POST', url: `${M}/matters/m1/overview/regenerate`, body: {} },
  { op: 'main.regenerateMatterOverview', args: ['m1', { force: true }], method: 'POST', url: `${M}/matters/m1/overview/regenerate`, body: { force: true } },
  {
    op: 'main.overview.patch',
    args: ['m1', { version: 3, paragraphs: [{ id: 'p1', text: '新的事实' }] }],
    method: 'PATCH',
    url: `${M}/matters/m1/overview`,
    body: { version: 3, paragraphs: [{ id: 'p1', text: '新的事实' }] },
  },
  { op: 'main.overview.versions', args: ['m1'], method: 'GET', url: `${M}/matters/m1/overview/versions`, reply: { versions: [{ versionNo: 1 }] }, result: [{ versionNo: 1 }] },
  { op: 'main.overview.restore', args: ['m1', 2], method: 'POST', url: `${M}/matters/m1/overview/versions/2/restore` },
  { op: 'main.overview.markdown', args: ['m1'], method: 'GET', url: `${M}/matters/m1/overview/markdown` },
  { op: 'main.overview.conclusions.list', args: ['m1'], method: 'GET', url: `${M}/matters/m1/adopted-conclusions`, reply: { conclusions: [{ id: 'c1' }] }, result: [{ id: 'c1' }] },
  { op: 'main.overview.conclusions.get', args: ['m1', 'c1'], method: 'GET', url: `${M}/matters/m1/adopted-conclusions/c1` },
  {
    op: 'main.overview.conclusions.adopt',
    args: ['m1', { conversationId: 'cv1', messageId: 'msg1' }],
    method: 'POST',
    url: `${M}/matters/m1/adopted-conclusions`,
    body: { conversationId: 'cv1', messageId: 'msg1' },
  },
  { op: 'main.overview.conclusions.remove', args: ['m1', 'c1'], method: 'DELETE', url: `${M}/matters/m1/adopted-conclusions/c1` },
  { op: 'main.insights.timeline', args: ['m1'], method: 'GET', url: `${M}/matters/m1/timeline` },
  { op: 'main.insights.relations', args: ['m1'], method: 'GET', url: `${M}/matters/m1/visuals/relations` },
  { op: 'main.insights.aiSnapshot', args: ['m1'], method: 'GET', url: `${M}/matters/m1/ai-snapshot` },
  {
    op: 'main.insights.accessCheck',
    args: [['m1', 'm2']],
    method: 'POST',
    url: `${M}/matters/access-check`,
    body: { matterIds: ['m1', 'm2'] },
    reply: { allowedMatterIds: ['m2'] },
    result: ['m2'],
  },
  { op: 'main.insights.dailyReport', method: 'GET', url: `${M}/daily-report` },
  { op: 'main.insights.dailyReport', args: ['2025-03-01'], method: 'GET', url: `${M}/daily-report?date=2025-03-01` },
  { op: 'main.insights.overview', args: [{ from: '2025-02-01', to: '2025-03-02' }], method: 'GET', url: `${M}/insights?from=2025-02-01&to=2025-03-02` },
  { op: 'main.intakeDrafts.list', args: ['m1', { current: 1, pageSize: 100 }], method: 'GET', url: `${M}/matters/m1/intake-drafts?current=1&pageSize=100` },
  { op: 'main.intakeDrafts.create', args: ['m1', { sourceText: '委托人陈述' }], method: 'POST', url: `${M}/matters/m1/intake-drafts`, body: { sourceText: '委托人陈述' } },
  { op: 'main.intakeDrafts.get', args: ['m1', 'd1'], method: 'GET', url: `${M}/matters/m1/intake-drafts/d1` },
  {
    op: 'main.intakeDrafts.patch',
    args: ['m1', 'd1', { version: 2, candidates: [] }],
    method: 'PATCH',
    url: `${M}/matters/m1/intake-drafts/d1`,
    body: { version: 2, candidates: [] },
  },
  { op: 'main.intakeDrafts.extract', args: ['m1', 'd1', 2], method: 'POST', url: `${M}/matters/m1/intake-drafts/d1/extract`, body: { version: 2 } },
  { op: 'main.intakeDrafts.preview', args: ['m1', 'd1'], method: 'POST', url: `${M}/matters/m1/intake-drafts/d1/preview` },
  {
    op: 'main.intakeDrafts.confirm',
    args: ['m1', 'd1', { version: 2, previewToken: 'pt' }],
    method: 'POST',
    url: `${M}/matters/m1/intake-drafts/d1/confirm`,
    body: { version: 2, previewToken: 'pt' },
  },
  { op: 'main.intakeDrafts.discard', args: ['m1', 'd1', 2], method: 'POST', url: `${M}/matters/m1/intake-drafts/d1/discard`, body: { version: 2 } },
  {
    op: 'main.intakeDrafts.fromChat',
    args: ['m1', { conversationId: 'cv1', selections: [{ messageId: 'msg1' }], idempotencyKey: 'k1' }],
    method: 'POST',
    url: `${M}/matters/m1/chat-intake-drafts`,
    body: { conversationId: 'cv1', selections: [{ messageId: 'msg1' }], idempotencyKey: 'k1' },
  },

  // execution of one matter
  { op: 'main.execution.titles.list', via: ['m1'], method: 'GET', url: `${M}/matters/m1/execution/titles`, reply: { titles: [{ id: 'ti1' }] }, result: [{ id: 'ti1' }] },
  { op: 'main.execution.titles.create', via: ['m1'], args: [{ name: '民事判决书' }], method: 'POST', url: `${M}/matters/m1/execution/titles`, body: { name: '民事判决书' } },
  { op: 'main.execution.titles.update', via: ['m1'], args: ['ti1', { name: '调解书' }], method: 'PATCH', url: `${M}/matters/m1/execution/titles/ti1`, body: { name: '调解书' } },
  { op: 'main.execution.titles.remove', via: ['m1'], args: ['ti1'], method: 'DELETE', url: `${M}/matters/m1/execution/titles/ti1` },
  { op: 'main.execution.obligations.list', via: ['m1'], method: 'GET', url: `${M}/matters/m1/execution/obligations`, reply: { obligations: [] }, result: [] },
  { op: 'main.execution.obligations.create', via: ['m1'], args: [{ principal: 1000 }], method: 'POST', url: `${M}/matters/m1/execution/obligations`, body: { principal: 1000 } },
  { op: 'main.execution.obligations.update', via: ['m1'], args: ['o1', { principal: 900 }], method: 'PATCH', url: `${M}/matters/m1/execution/obligations/o1`, body: { principal: 900 } },
  { op: 'main.execution.obligations.remove', via: ['m1'], args: ['o1'], method: 'DELETE', url: `${M}/matters/m1/execution/obligations/o1` },
  { op: 'main.execution.obligations.recalc', via: ['m1'], args: ['o1'], method: 'POST', url: `${M}/matters/m1/execution/obligations/o1/recalc` },
  { op: 'main.execution.repayments.list', via: ['m1'], method: 'GET', url: `${M}/matters/m1/execution/repayments`, reply: { repayments: [{ amount: 5 }] }, result: [{ amount: 5 }] },
  { op: 'main.execution.repayments.create', via: ['m1'], args: [{ amount: 500 }], method: 'POST', url: `${M}/matters/m1/execution/repayments`, body: { amount: 500 } },
  { op: 'main.execution.repayments.remove', via: ['m1'], args: ['rp1'], method: 'DELETE', url: `${M}/matters/m1/execution/repayments/rp1` },
  { op: 'main.execution.summary', via: ['m1'], method: 'GET', url: `${M}/matters/m1/execution/summary` },
  { op: 'main.execution.summary', via: ['m1'], args: ['2025-06-30'], method: 'GET', url: `${M}/matters/m1/execution/summary?asOf=2025-06-30` },

  // parties, notes, records and tasks of a matter or a workspace
  { op: 'main.container.parties.list', via: MATTER, method: 'GET', url: `${M}/matters/m1/parties`, reply: { parties: [{ id: 'p1' }] }, result: [{ id: 'p1' }] },
  { op: 'main.container.parties.list', via: WORKSPACE, method: 'GET', url: `${M}/workspaces/w1/parties` },
  { op: 'main.container.parties.create', via: MATTER, args: [{ name: '张三', role: 'plaintiff' }], method: 'POST', url: `${M}/matters/m1/parties`, body: { name: '张三', role: 'plaintiff' } },
  { op: 'main.container.parties.update', via: MATTER, args: ['p1', { name: '李四', version: 3 }], method: 'PATCH', url: `${M}/matters/m1/parties/p1`, body: { name: '李四', version: 3 } },
  { op: 'main.container.parties.remove', via: WORKSPACE, args: ['p1'], method: 'DELETE', url: `${M}/workspaces/w1/parties/p1` },
  { op: 'main.container.parties.extract', via: MATTER, args: [['mat1']], method: 'POST', url: `${M}/matters/m1/parties/extract`, body: { materialIds: ['mat1'] } },
  {
    op: 'main.container.parties.reorder',
    via: MATTER,
    args: [['p2', 'p1']],
    method: 'POST',
    url: `${M}/matters/m1/parties/reorder`,
    body: { ids: ['p2', 'p1'] },
    reply: { parties: [{ id: 'p2' }, { id: 'p1' }] },
    result: [{ id: 'p2' }, { id: 'p1' }],
  },
  { op: 'main.container.notes.list', via: MATTER, args: [{ current: 1, pageSize: 100 }], method: 'GET', url: `${M}/matters/m1/notes?current=1&pageSize=100` },
  { op: 'main.container.notes.create', via: WORKSPACE, args: [{ text: '要点' }], method: 'POST', url: `${M}/workspaces/w1/notes`, body: { text: '要点' } },
  { op: 'main.container.notes.update', via: MATTER, args: ['n1', { pinned: true }], method: 'PATCH', url: `${M}/matters/m1/notes/n1`, body: { pinned: true } },
  { op: 'main.container.notes.remove', via: MATTER, args: ['n1'], method: 'DELETE', url: `${M}/matters/m1/notes/n1` },
  { op: 'main.container.records.list', via: MATTER, args: [{ current: 1, pageSize: 100 }], method: 'GET', url: `${M}/matters/m1/records?current=1&pageSize=100` },
  { op: 'main.container.records.summary', via: MATTER, method: 'GET', url: `${M}/matters/m1/records/summary` },
  { op: 'main.container.records.create', via: MATTER, args: [{ minutes: 30, description: '阅卷' }], method: 'POST', url: `${M}/matters/m1/records`, body: { minutes: 30, description: '阅卷' } },
  { op: 'main.container.records.update', via: WORKSPACE, args: ['wr1', { minutes: 45 }], method: 'PATCH', url: `${M}/workspaces/w1/records/wr1`, body: { minutes: 45 } },
  { op: 'main.container.records.remove', via: MATTER, args: ['wr1'], method: 'DELETE', url: `${M}/matters/m1/records/wr1` },
  { op: 'main.container.tasks.create', via: MATTER, args: [{ title: '准备证据', dueAt: '2025-04-01' }], method: 'POST', url: `${M}/matters/m1/tasks`, body: { title: '准备证据', dueAt: '2025-04-01' } },
  { op: 'main.container.tasks.update', via: MATTER, args: ['t1', { status: 'done' }], method: 'PATCH', url: `${M}/matters/m1/tasks/t1/manual`, body: { status: 'done' } },
  { op: 'main.container.tasks.update', via: WORKSPACE, args: ['t1', { status: 'done' }], method: 'PATCH', url: `${M}/workspaces/w1/tasks/t1`, body: { status: 'done' } },
  { op: 'main.container.tasks.remove', via: MATTER, args: ['t1'], method: 'DELETE', url: `${M}/matters/m1/tasks/t1` },
  { op: 'main.container.tasks.remove', via: WORKSPACE, args: ['t1'], method: 'DELETE', url: `${M}/workspaces/w1/tasks/t1` },
  { op: 'main.listWorkspaceTasks', args: ['w1'], method: 'GET', url: `${M}/workspaces/w1/tasks`, reply: { tasks: [{ id: 't1' }] }, result: [{ id: 't1' }] },

  // workspaces and contract reviews
  { op: 'main.workspaces.list', method: 'GET', url: `${M}/workspaces?current=1&pageSize=100` },
  { op: 'main.workspaces.get', args: ['w1'], method: 'GET', url: `${M}/workspaces/w1` },
  { op: 'main.workspaces.create', args: [{ title: '合同审查', kind: 'contract_review' }], method: 'POST', url: `${M}/workspaces`, body: { title: '合同审查', kind: 'contract_review' } },
  { op: 'main.workspaces.update', args: ['w1', { title: '新标题', version: 4 }], method: 'PATCH', url: `${M}/workspaces/w1`, body: { title: '新标题', version: 4 } },
  { op: 'main.workspaces.archive', args: ['w1'], method: 'POST', url: `${M}/workspaces/w1/archive` },
  { op: 'main.workspaces.remove', args: ['w1'], method: 'DELETE', url: `${M}/workspaces/w1` },
  { op: 'main.workspaces.attach', args: ['w1', { matterId: 'm1' }], method: 'POST', url: `${M}/workspaces/w1/attach`, body: { matterId: 'm1' } },
  { op: 'main.workspaces.consultation.state', args: ['w1'], method: 'GET', url: `${M}/workspaces/w1/consultation/state` },
  {
    op: 'main.workspaces.consultation.addTurn',
    args: ['w1', { speaker: 'client', text: '房东不退押金' }],
    method: 'POST',
    url: `${M}/workspaces/w1/consultation/turns`,
    body: { speaker: 'client', text: '房东不退押金' },
  },
  { op: 'main.workspaces.consultation.finish', args: ['w1', { idempotencyKey: 'k2' }], method: 'POST', url: `${M}/workspaces/w1/consultation/finish`, body: { idempotencyKey: 'k2' } },
  { op: 'main.workspaces.diligence.init', args: ['w1'], method: 'POST', url: `${M}/workspaces/w1/diligence/init` },
  { op: 'main.workspaces.diligence.list', args: ['w1'], method: 'GET', url: `${M}/workspaces/w1/diligence/items` },
  {
    op: 'main.workspaces.diligence.update',
    args: ['w1', 'equity/1', { status: 'received' }],
    method: 'PATCH',
    url: `${M}/workspaces/w1/diligence/items/equity%2F1`,
    body: { status: 'received' },
  },
  { op: 'main.workspaces.diligence.match', args: ['w1'], method: 'POST', url: `${M}/workspaces/w1/diligence/match` },
  { op: 'main.workspaces.diligence.interviewOutline', args: ['w1', { idempotencyKey: 'k3' }], method: 'POST', url: `${M}/workspaces/w1/diligence/interview-outline`, body: { idempotencyKey: 'k3' } },
  { op: 'main.workspaces.diligence.supplementRequest', args: ['w1', { idempotencyKey: 'k4' }], method: 'POST', url: `${M}/workspaces/w1/diligence/supplement-request`, body: { idempotencyKey: 'k4' } },
  { op: 'main.contractReviews.list', method: 'GET', url: `${M}/contract-reviews?current=1&pageSize=100` },
  { op: 'main.contractReviews.get', args: ['w1'], method: 'GET', url: `${M}/contract-reviews/w1` },
  {
    op: 'main.contractReviews.create',
    args: [{ idempotencyKey: 'k5', stance: 'buyer', presetKey: 'standard', text: '合同全文' }],
    method: 'POST',
    url: `${M}/contract-reviews`,
    body: { idempotencyKey: 'k5', stance: 'buyer', presetKey: 'standard', text: '合同全文' },
  },
  { op: 'main.contractReviews.redraft', args: ['w1'], method: 'POST', url: `${M}/contract-reviews/w1/redraft`, body: {} },

  // documents and templates
  {
    op: 'main.documents.list',
    args: [{ containerType: 'matter', containerId: 'm1' }],
    method: 'GET',
    url: `${M}/documents?current=1&pageSize=100&containerType=matter&containerId=m1`,
  },
  { op: 'main.documents.get', args: ['d1'], method: 'GET', url: `${M}/documents/d1` },
  {
    op: 'main.documents.create',
    args: [{ containerType: 'matter', containerId: 'm1', form: 'complaint', stance: 'claimant', title: '起诉状', draft: { mode: 'ai' }, idempotencyKey: 'k6' }],
    method: 'POST',
    url: `${M}/documents`,
    body: { containerType: 'matter', containerId: 'm1', form: 'complaint', stance: 'claimant', title: '起诉状', draft: { mode: 'ai' }, idempotencyKey: 'k6' },
  },
  { op: 'main.documents.patch', args: ['d1', { title: '民事起诉状', version: 5 }], method: 'PATCH', url: `${M}/documents/d1`, body: { title: '民事起诉状', version: 5 } },
  { op: 'main.documents.remove', args: ['d1'], method: 'DELETE', url: `${M}/documents/d1` },
  { op: 'main.documents.versions', args: ['d1'], method: 'GET', url: `${M}/documents/d1/versions?current=1&pageSize=50` },
  { op: 'main.documents.version', args: ['d1', 3], method: 'GET', url: `${M}/documents/d1/versions/3` },
  { op: 'main.documents.restore', args: ['d1', 2, 5], method: 'POST', url: `${M}/documents/d1/versions/2/restore`, body: { version: 5 } },
  { op: 'main.documents.diff', args: ['d1', 2, 5], method: 'GET', url: `${M}/documents/d1/versions/2/diff/5` },
  { op: 'main.documents.markdown', args: ['d1'], method: 'GET', url: `${M}/documents/d1/markdown` },
  {
    op: 'main.documents.patchSections',
    args: ['d1', { version: 5, sections: [{ key: 'facts' }], changeSummary: '补充事实' }],
    method: 'PATCH',
    url: `${M}/documents/d1/sections`,
    body: { version: 5, sections: [{ key: 'facts' }], changeSummary: '补充事实' },
  },
  {
    op: 'main.documents.convert',
    args: ['d1', { version: 5, to: 'freeform', acknowledgeLoss: true }],
    method: 'POST',
    url: `${M}/documents/d1/convert`,
    body: { version: 5, to: 'freeform', acknowledgeLoss: true },
  },
  { op: 'main.documents.redraft', args: ['d1', { version: 5 }], method: 'POST', url: `${M}/documents/d1/redraft`, body: { version: 5 } },
  {
    op: 'main.documents.revise',
    args: ['d1', 'claims/1', { version: 5, instruction: '更简洁' }],
    method: 'POST',
    url: `${M}/documents/d1/sections/claims%2F1/revise`,
    body: { version: 5, instruction: '更简洁' },
  },
  { op: 'main.documents.changeStatus', args: ['d1', { version: 5, status: 'final' }], method: 'POST', url: `${M}/documents/d1/status`, body: { version: 5, status: 'final' } },
  { op: 'main.documentTemplates.list', args: [{ form: 'complaint' }], method: 'GET', url: `${M}/document-templates?current=1&pageSize=100&form=complaint` },
  { op: 'main.documentTemplates.list', args: [{ current: 2 }], method: 'GET', url: `${M}/document-templates?current=2&pageSize=100` },
  { op: 'main.documentTemplates.forms', method: 'GET', url: `${M}/document-templates/forms`, reply: { entries: [{ form: 'complaint' }] }, result: [{ form: 'complaint' }] },
  { op: 'main.documentTemplates.get', args: ['tpl1'], method: 'GET', url: `${M}/document-templates/tpl1` },
  { op: 'main.documentTemplates.get', args: ['tpl1', 2], method: 'GET', url: `${M}/document-templates/tpl1?version=2` },
  {
    op: 'main.documentTemplates.resolve',
    args: [{ form: 'complaint', stance: 'claimant', caseType: 'civil' }],
    method: 'POST',
    url: `${M}/document-templates/resolve`,
    body: { form: 'complaint', stance: 'claimant', caseType: 'civil' },
    reply: { templateId: 'tpl1' },
    result: { templateId: 'tpl1' },
    failsAsNone: true,
  },
  { op: 'main.tenantTemplates.list', method: 'GET', url: `${M}/tenant-document-templates?current=1&pageSize=100` },
  { op: 'main.tenantTemplates.get', args: ['tt1'], method: 'GET', url: `${M}/tenant-document-templates/tt1` },
  {
    op: 'main.tenantTemplates.create',
    args: [{ baseTemplateId: 'tpl1', name: '本所起诉状', patch: {} }],
    method: 'POST',
    url: `${M}/tenant-document-templates`,
    body: { baseTemplateId: 'tpl1', name: '本所起诉状', patch: {} },
  },
  {
    op: 'main.tenantTemplates.update',
    args: ['tt1', { version: 2, name: '本所起诉状', patch: { a: 1 } }],
    method: 'PATCH',
    url: `${M}/tenant-document-templates/tt1`,
    body: { version: 2, name: '本所起诉状', patch: { a: 1 } },
  },
  { op: 'main.tenantTemplates.activate', args: ['tt1', 2], method: 'POST', url: `${M}/tenant-document-templates/tt1/activate`, body: { version: 2 } },
  { op: 'main.tenantTemplates.retire', args: ['tt1', 3], method: 'POST', url: `${M}/tenant-document-templates/tt1/retire`, body: { version: 3 } },
  { op: 'main.tenantTemplates.remove', args: ['tt1'], method: 'DELETE', url: `${M}/tenant-document-templates/tt1` },

  // files and materials
  { op: 'main.files.formats', method: 'GET', url: `${M}/files/formats` },
  {
    op: 'main.files.uploadCredential',
    args: [{ filename: '起诉状.pdf', contentType: 'application/pdf', size: 1024 }],
    method: 'POST',
    url: `${M}/files/upload-credential`,
    body: { filename: '起诉状.pdf', contentType: 'application/pdf', size: 1024 },
  },
  { op: 'main.files.confirm', args: ['f1'], method: 'POST', url: `${M}/files/f1/confirm` },
  { op: 'main.files.get', args: ['f1'], method: 'GET', url: `${M}/files/f1` },
  { op: 'main.files.ocr', args: ['f1'], method: 'POST', url: `${M}/files/f1/ocr` },
  { op: 'main.files.downloadUrl', args: ['f1'], method: 'GET', url: `${M}/files/f1/download-url` },
  {
    op: 'main.materials.list',
    args: [{ containerType: 'workspace', containerId: 'w1' }],
    method: 'GET',
    url: `${M}/materials?current=1&pageSize=100&containerType=workspace&containerId=w1`,
  },
  {
    op: 'main.materials.attach',
    args: [{ containerType: 'matter', containerId: 'm1', fileId: 'f1' }],
    method: 'POST',
    url: `${M}/materials`,
    body: { containerType: 'matter', containerId: 'm1', fileId: 'f1' },
  },
  { op: 'main.materials.get', args: ['mat1'], method: 'GET', url: `${M}/materials/mat1` },
  { op: 'main.materials.patch', args: ['mat1', { version: 1, pinned: true }], method: 'PATCH', url: `${M}/materials/mat1`, body: { version: 1, pinned: true } },
  { op: 'main.materials.remove', args: ['mat1'], method: 'DELETE', url: `${M}/materials/mat1` },
  { op: 'main.materials.text', args: ['mat1'], method: 'GET', url: `${M}/materials/mat1/text` },
  { op: 'main.materials.analyze', args: ['mat1'], method: 'POST', url: `${M}/materials/mat1/analyze`, body: {} },
  { op: 'main.materials.analyze', args: ['mat1', { force: true }], method: 'POST', url: `${M}/materials/mat1/analyze`, body: { force: true } },
  { op: 'main.materials.copy', args: ['mat1', { to: { type: 'matter', id: 'm2' } }], method: 'POST', url: `${M}/materials/mat1/copy`, body: { to: { type: 'matter', id: 'm2' } } },
  { op: 'main.materials.move', args: ['mat1', { to: { type: 'workspace', id: 'w1' } }], method: 'POST', url: `${M}/materials/mat1/move`, body: { to: { type: 'workspace', id: 'w1' } } },

  // recording intake
  { op: 'main.intakeRecordings.create', args: [{ matterId: null }], method: 'POST', url: `${M}/intake-recordings`, body: { matterId: null } },
  { op: 'main.intakeRecordings.list', args: [{ status: 'processing' }], method: 'GET', url: `${M}/intake-recordings?status=processing&current=1&pageSize=20` },
  { op: 'main.intakeRecordings.get', args: ['rec1'], method: 'GET', url: `${M}/intake-recordings/rec1` },
  { op: 'main.intakeRecordings.discard', args: ['rec1'], method: 'DELETE', url: `${M}/intake-recordings/rec1` },
  {
    op: 'main.intakeRecordings.addSegment',
    args: ['rec1', { index: 0, fileId: 'f1', durationSeconds: 300 }],
    method: 'POST',
    url: `${M}/intake-recordings/rec1/segments`,
    body: { index: 0, fileId: 'f1', durationSeconds: 300 },
  },
  { op: 'main.intakeRecordings.finish', args: ['rec1', { segmentCount: 3 }], method: 'POST', url: `${M}/intake-recordings/rec1/finish`, body: { segmentCount: 3 } },
  { op: 'main.intakeRecordings.retry', args: ['rec1'], method: 'POST', url: `${M}/intake-recordings/rec1/retry` },
  { op: 'main.intakeRecordings.retrySegment', args: ['rec1', 2], method: 'POST', url: `${M}/intake-recordings/rec1/segments/2/retry` },
  { op: 'main.intakeRecordings.audioUrl', args: ['rec1', 0], method: 'GET', url: `${M}/intake-recordings/rec1/segments/0/audio-url` },
  { op: 'main.intakeRecordings.reextract', args: ['rec1', { version: 4, facts: '租赁' }], method: 'POST', url: `${M}/intake-recordings/rec1/reextract`, body: { version: 4, facts: '租赁' } },
  { op: 'main.intakeRecordings.confirm', args: ['rec1', { version: 4, facts: '租赁' }], method: 'POST', url: `${M}/intake-recordings/rec1/confirm`, body: { version: 4, facts: '租赁' } },

  // lists across matters, notifications, settings and the rest
  { op: 'main.search', args: [{ q: '租赁 合同' }], method: 'GET', url: `${M}/search?q=%E7%A7%9F%E8%B5%81%20%E5%90%88%E5%90%8C&limit=5` },
  { op: 'main.listAllRecords', method: 'GET', url: `${M}/records?current=1&pageSize=6` },
  { op: 'main.notifications.list', method: 'GET', url: `${M}/notifications?current=1&pageSize=50` },
  { op: 'main.notifications.read', args: ['n1'], method: 'POST', url: `${M}/notifications/n1/read` },
  { op: 'main.notifications.readAll', method: 'POST', url: `${M}/notifications/read-all`, reply: { marked: 4 }, result: 4 },
  { op: 'main.notifications.preference', method: 'GET', url: `${M}/notifications/preferences` },
  { op: 'main.notifications.updatePreference', args: [{ dailyDigest: true }], method: 'PUT', url: `${M}/notifications/preferences`, body: { dailyDigest: true } },
  { op: 'main.preferences.get', method: 'GET', url: `${M}/preferences` },
  { op: 'main.preferences.update', args: [{ version: 7, tone: 'formal' }], method: 'PUT', url: `${M}/preferences`, body: { version: 7, tone: 'formal' } },
  { op: 'main.preferences.candidates', args: [{ status: 'pending' }], method: 'GET', url: `${M}/preferences/candidates?current=1&pageSize=50&status=pending` },
  { op: 'main.preferences.accept', args: ['pc1'], method: 'POST', url: `${M}/preferences/candidates/pc1/accept` },
  { op: 'main.preferences.reject', args: ['pc1'], method: 'POST', url: `${M}/preferences/candidates/pc1/reject` },
  { op: 'main.recycleBin.list', method: 'GET', url: `${M}/recycle-bin?limit=100`, reply: { entries: [{ id: 'm1' }] }, result: [{ id: 'm1' }] },
  { op: 'main.recycleBin.list', args: [{ type: 'matter' }], method: 'GET', url: `${M}/recycle-bin?limit=100&type=matter` },
  { op: 'main.recycleBin.restore', args: ['matter', 'm1'], method: 'POST', url: `${M}/recycle-bin/matter/m1/restore` },
  {
    op: 'main.feedback.create',
    args: [{ category: 'bug', text: '按钮无响应', pageRef: '/cases' }],
    method: 'POST',
    url: `${M}/feedback`,
    body: { category: 'bug', text: '按钮无响应', pageRef: '/cases' },
  },
  { op: 'main.feedback.listMine', method: 'GET', url: `${M}/feedback?current=1&pageSize=50` },
  { op: 'main.calculators.list', method: 'GET', url: `${M}/calculators`, reply: { entries: [{ id: 'interest' }] }, result: [{ id: 'interest' }] },
  { op: 'main.calculators.run', args: ['interest', { inputs: { principal: 1000 } }], method: 'POST', url: `${M}/calculators/interest`, body: { inputs: { principal: 1000 } } },
  { op: 'main.extractCaseMeta', args: [{ sourceText: '原告张三' }], method: 'POST', url: `${M}/practice/case-meta`, body: { sourceText: '原告张三' } },
  {
    op: 'main.caseCauses',
    args: ['civil', { keyword: '房屋 租赁' }],
    method: 'GET',
    url: `${MAIN_OPEN}/case-causes/civil?keyword=%E6%88%BF%E5%B1%8B%20%E7%A7%9F%E8%B5%81`,
    reply: { entries: [{ code: '9' }] },
    result: [{ code: '9' }],
  },
  { op: 'main.caseCauses', args: ['civil'], method: 'GET', url: `${MAIN_OPEN}/case-causes/civil` },
  { op: 'main.caseCause', args: ['civil', '9.1'], method: 'GET', url: `${MAIN_OPEN}/case-causes/civil/9.1` },
  { op: 'main.caseCauseChildren', args: ['civil', '9'], method: 'GET', url: `${MAIN_OPEN}/case-causes/civil/9/children`, reply: { entries: [] }, result: [] },
  {
    op: 'main.listTracks',
    method: 'GET',
    url: `${MAIN_OPEN}/tracks`,
    reply: { entries: [{ caseType: 'civil', role: 'plaintiff' }] },
    result: [{ caseType: 'civil', role: 'plaintiff' }],
  },
  { op: 'main.tracks', method: 'GET', url: `${MAIN_OPEN}/tracks` },
  { op: 'main.track', args: ['civil', 'plaintiff'], method: 'GET', url: `${MAIN_OPEN}/tracks/civil/plaintiff` },
];

const AI: Row[] = [
  { op: 'ai.conversations.list', args: [{ current: 1, pageSize: 20 }], method: 'GET', url: `${A}/conversations?current=1&pageSize=20` },
  { op: 'ai.conversations.create', method: 'POST', url: `${A}/conversations`, body: {} },
  { op: 'ai.conversations.create', args: [{ title: '押金能否退还', matterId: 'm1' }], method: 'POST', url: `${A}/conversations`, body: { title: '押金能否退还', matterId: 'm1' } },
  { op: 'ai.conversations.get', args: ['c1'], method: 'GET', url: `${A}/conversations/c1` },
  { op: 'ai.conversations.patch', args: ['c1', { status: 'archived' }], method: 'PATCH', url: `${A}/conversations/c1`, body: { status: 'archived' } },
  { op: 'ai.conversations.delete', args: ['c1'], method: 'DELETE', url: `${A}/conversations/c1` },
  { op: 'ai.conversations.batchDelete', args: [['c1', 'c2']], method: 'POST', url: `${A}/conversations/batch-delete`, body: { ids: ['c1', 'c2'] } },
  { op: 'ai.conversations.messages', args: ['c1'], method: 'GET', url: `${A}/conversations/c1/messages?pageSize=100` },
  { op: 'ai.conversations.message', args: ['c1', 'msg1'], method: 'GET', url: `${A}/conversations/c1/messages/msg1` },
  {
    op: 'ai.conversations.send',
    args: ['c1', { text: '违约金过高怎么办', expectedContextVersion: 3, interruptRunId: 'r0', idempotencyKey: 'k7' }],
    method: 'POST',
    url: `${A}/conversations/c1/messages`,
    body: { text: '违约金过高怎么办', expectedContextVersion: 3, interruptRunId: 'r0', idempotencyKey: 'k7' },
  },
  { op: 'ai.conversations.getRun', args: ['c1', 'r1'], method: 'GET', url: `${A}/conversations/c1/runs/r1` },
  { op: 'ai.conversations.stopRun', args: ['c1', 'r1'], method: 'POST', url: `${A}/conversations/c1/runs/r1/stop` },
  {
    op: 'ai.conversations.retryRun',
    args: ['c1', 'r1', { idempotencyKey: 'k8', expectedContextVersion: 4 }],
    method: 'POST',
    url: `${A}/conversations/c1/runs/r1/retry`,
    body: { idempotencyKey: 'k8', expectedContextVersion: 4 },
  },
  { op: 'ai.conversations.sourceExcerpts', args: ['c1', [{ sourceId: 's1' }]], method: 'POST', url: `${A}/conversations/c1/source-excerpts`, body: { selections: [{ sourceId: 's1' }] } },
  { op: 'ai.conversations.eventsUrl', args: ['c1', 'r1'], builds: `${A}/conversations/c1/runs/r1/events` },
  { op: 'ai.conversations.eventsUrl', args: ['c1', 'r1', 0], builds: `${A}/conversations/c1/runs/r1/events?afterSeq=0` },
  { op: 'ai.conversations.eventsUrl', args: ['c/1', 'r1', '17'], builds: `${A}/conversations/c%2F1/runs/r1/events?afterSeq=17` },
  { op: 'ai.conversations.eventsHeaders', builds: { Accept: 'text/event-stream', Authorization: 'Bearer tok' } },
  { op: 'ai.documents.startRun', args: ['d1', { mode: 'draft' }], method: 'POST', url: `${A}/documents/d1/runs`, body: { mode: 'draft' } },
  { op: 'ai.documents.getRun', args: ['d1', 'r1'], method: 'GET', url: `${A}/documents/d1/runs/r1` },
  { op: 'ai.documents.retryRun', args: ['d1', 'r1', { idempotencyKey: 'k9' }], method: 'POST', url: `${A}/documents/d1/runs/r1/retry`, body: { idempotencyKey: 'k9' } },
  { op: 'ai.documents.stopRun', args: ['d1', 'r1'], method: 'POST', url: `${A}/documents/d1/runs/r1/stop` },
  { op: 'ai.documents.eventsUrl', args: ['d1', 'r1'], builds: `${A}/documents/d1/runs/r1/events` },
  { op: 'ai.documents.eventsUrl', args: ['d1', 'r1', 12], builds: `${A}/documents/d1/runs/r1/events?afterSeq=12` },
  { op: 'ai.documents.eventsHeaders', builds: { Accept: 'text/event-stream', Authorization: 'Bearer tok' } },
  { op: 'ai.materialIndex', args: ['mat1'], method: 'GET', url: `${A}/materials/mat1/index` },
  {
    op: 'ai.practiceExtract',
    args: [{ sourceText: '判决书已送达', eventCatalog: ['judgment_served'], ruleVersion: '2024' }],
    method: 'POST',
    url: `${A}/practice/extractions`,
    body: { sourceText: '判决书已送达', eventCatalog: ['judgment_served'], ruleVersion: '2024' },
  },
  { op: 'ai.practiceExplain', args: [{ taskId: 't1' }], method: 'POST', url: `${A}/practice/explanations`, body: { taskId: 't1' } },
  { op: 'ai.speechCapabilities', method: 'GET', url: `${A}/speech/capabilities` },
];

const KNOWLEDGE: Row[] = [
  { op: 'knowledge.search', args: [{ query: '租赁合同 解除' }], method: 'POST', url: `${K}/knowledge/search`, body: { query: '租赁合同 解除', limit: 20, mode: 'hybrid' } },
  { op: 'knowledge.neighbors', args: ['rel1', 'ch/1'], method: 'GET', url: `${K}/knowledge/releases/rel1/chunks/ch%2F1/neighbors` },
  { op: 'knowledge.activeRelease', method: 'GET', url: `${K}/knowledge/active-release` },
];

const ROWS: Row[] = [...IAM, ...MAIN, ...AI, ...KNOWLEDGE];

// Group factories and the arguments the guard opens them with.
const FACTORIES: Record<string, unknown[]> = {
  'main.execution': ['m1'],
  'main.container': [{ kind: 'matter', id: 'm1' }],
};

type Api = ReturnType<typeof createApiClient>;

function setup(tenantId: string | null = SESSION_TENANT) {
  const sent: TransportRequest[] = [];
  let reply: unknown = null;
  const api = createApiClient({
    baseUrl: `${API}/`,
    getToken: () => 'tok',
    getTenantId: () => tenantId,
    transport: async (request) => {
      sent.push(request);
      return { status: 200, data: reply };
    },
  });
  return { api, sent, answerWith: (data: unknown) => (reply = data) };
}

function resolve(api: Api, row: Row): (...args: unknown[]) => unknown {
  const names = row.op.split('.');
  let target: unknown = api;
  for (const name of names.slice(0, -1)) {
    let next = (target as Record<string, unknown>)[name];
    if (typeof next === 'function') next = next(...(row.via ?? []));
    target = next;
  }
  const fn = (target as Record<string, unknown>)[names[names.length - 1]];
  if (typeof fn !== 'function') throw new Error(`${row.op} is not a method`);
  return fn as (...args: unknown[]) => unknown;
}

function walk(value: unknown, prefix: string, out: string[]): void {
  for (const [key, inner] of Object.entries(value as Record<string, unknown>)) {
    const path = `${prefix}.${key}`;
    if (typeof inner === 'function') {
      if (path in FACTORIES) walk(inner(...FACTORIES[path]), path, out);
      else out.push(path);
    } else if (typeof inner === 'object' && inner !== null) {
      walk(inner, path, out);
    }
  }
}

async function run(row: Row, tenantId: string | null = SESSION_TENANT) {
  const { api, sent, answerWith } = setup(tenantId);
  answerWith(row.reply ?? null);
  const result = await resolve(api, row)(...(row.args ?? []));
  return { result, sent };
}

function label(row: Row): string {
  return row.via ? `${row.op} via ${JSON.stringify(row.via)} ${JSON.stringify(row.args ?? [])}` : `${row.op} ${JSON.stringify(row.args ?? [])}`;
}

describe('endpoint catalogue', () => {
  test.each(ROWS.filter((row) => row.builds === undefined).map((row) => [label(row), row] as const))('%s', async (_, row) => {
    const { result, sent } = await run(row);
    expect(sent).toHaveLength(1);
    const [request] = sent;
    expect([request.method, request.url]).toEqual([row.method, row.url]);
    if (row.body === undefined) {
      expect('body' in request).toBe(false);
      expect(request.headers['Content-Type']).toBeUndefined();
    } else {
      expect(request.body).toEqual(row.body);
      expect(request.headers['Content-Type']).toBe('application/json');
    }
    expect(request.headers.Authorization).toBe('Bearer tok');
    if ('result' in row) expect(result).toEqual(row.result);
  });

  test.each(ROWS.filter((row) => row.builds !== undefined).map((row) => [label(row), row] as const))('%s builds without sending', async (_, row) => {
    const { result, sent } = await run(row);
    expect(sent).toEqual([]);
    expect(result).toEqual(row.builds);
  });

  // Without a tenant, tenant-scoped methods fail before sending; the rest go out unchanged.
  test.each(ROWS.map((row) => [label(row), row] as const))('%s without a tenant', async (_, row) => {
    const scoped = row.builds === undefined ? row.url!.includes(`/tenants/${SESSION_TENANT}/`) : row.op.endsWith('eventsUrl');
    if (scoped) {
      const { api, sent } = setup(null);
      const outcome = Promise.resolve().then(() => resolve(api, row)(...(row.args ?? [])));
      if (row.failsAsNone) await expect(outcome).resolves.toBeNull();
      else await expect(outcome).rejects.toMatchObject({ code: 'NO_TENANT', status: 0 });
      expect(sent).toEqual([]);
    } else {
      const { sent } = await run(row, null);
      expect(sent.map((r) => [r.method, r.url])).toEqual(row.builds === undefined ? [[row.method, row.url]] : []);
    }
  });

  test('every method of every service has a row, and every row names a method', () => {
    const { api } = setup();
    const methods: string[] = [];
    for (const service of ['iam', 'main', 'ai', 'knowledge'] as const) {
      walk(api[service], service, methods);
    }
    const covered = new Set(ROWS.map((row) => row.op));
    expect(methods.filter((op) => !covered.has(op))).toEqual([]);
    expect([...covered].filter((op) => !methods.includes(op))).toEqual([]);
  });
});

describe('catalogue rules beyond single requests', () => {
  test('a failed template resolve reads as no template', async () => {
    const api = createApiClient({
      baseUrl: API,
      getToken: () => 'tok',
      getTenantId: () => SESSION_TENANT,
      transport: async () => ({ status: 404, data: { message: '没有匹配的模板' } }),
    });
    await expect(api.main.documentTemplates.resolve({ form: 'complaint', stance: 'claimant' })).resolves.toBeNull();
  });

  test('stream headers leave out the bearer header without a token', () => {
    const api = createApiClient({ baseUrl: API, getToken: () => null, getTenantId: () => null, transport: async () => ({ status: 200, data: null }) });
    expect(api.ai.conversations.eventsHeaders()).toEqual({ Accept: 'text/event-stream' });
    expect(api.ai.documents.eventsHeaders()).toEqual({ Accept: 'text/event-stream' });
  });

  test.each([
    { total: 730, pages: [1, 2, 3, 4, 5], kept: 500 },
    { total: 250, pages: [1, 2, 3], kept: 250 },
    { total: 100, pages: [1], kept: 100 },
    { total: 0, pages: [1], kept: 0 },
  ])('gathering a list of $total reads pages $pages', async ({ total, pages, kept }) => {
    const asked: number[] = [];
    const records = await gatherPages(async (query): Promise<Page<number>> => {
      const current = Number(query.current);
      asked.push(current);
      expect(query.pageSize).toBe(100);
      const start = (current - 1) * 100;
      const count = Math.max(0, Math.min(100, total - start));
      return { records: Array.from({ length: count }, (_, i) => start + i), total };
    });
    expect(asked).toEqual(pages);
    expect(records).toEqual(Array.from({ length: kept }, (_, i) => i));
  });
});
