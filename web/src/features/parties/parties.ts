import type { ApiRecord } from '@vemo/norvane-api';
import { PARTY_ROLES, PARTY_SIDES } from '../../shared/partyVocabulary';

// The parties register's records and labels, as the service answers them.

export interface ServiceAddress {
  address: string;
  phone?: string;
}

export interface Agent {
  name: string;
  kind: string;
  firm?: string;
}

export interface Party {
  id: string;
  name: string;
  role: string;
  side: string;
  entityType: string;
  serviceAddress: ServiceAddress | null;
  agents: Agent[];
  details: ApiRecord;
  sourceRefs: unknown[];
  version: number;
}

export interface PartyCandidate {
  name: string;
  role: string | null;
  side: string | null;
  entityType: string;
  confidence: string;
  details: ApiRecord;
  agents: Agent[];
  serviceAddress: ServiceAddress | null;
  sourceRefs: unknown[];
}

export const ENTITY_TYPES = [
  { value: 'natural', label: '自然人' },
  { value: 'organization', label: '单位' },
] as const;

const AGENT_KINDS: Readonly<Record<string, string>> = { lawyer: '律师', citizen: '公民代理', relative: '近亲属', staff: '工作人员' };
const CONFIDENCES: Readonly<Record<string, string>> = { high: '高', medium: '中', low: '低' };

const labelIn = (options: readonly { value: string; label: string }[], value: string | null): string | null =>
  options.find((option) => option.value === value)?.label ?? null;

export const roleLabel = (role: string | null): string | null => labelIn(PARTY_ROLES, role);
export const sideLabel = (side: string | null): string | null => labelIn(PARTY_SIDES, side);
export const entityLabel = (type: string): string => labelIn(ENTITY_TYPES, type) ?? type;
export const agentKindLabel = (kind: string): string => AGENT_KINDS[kind] ?? '其他';
export const confidenceLabel = (confidence: string): string => CONFIDENCES[confidence] ?? confidence;

/** "{name}（{kind}）" or "{name}（{kind} · {firm}）". */
export const agentText = (agent: Agent): string =>
  `${agent.name}（${agentKindLabel(agent.kind)}${agent.firm ? ` · ${agent.firm}` : ''}）`;

/** "{role or 地位待定} · {side or 立场待定} · {entity} · 置信度 {confidence}". */
export const candidateLine = (candidate: PartyCandidate): string =>
  `${roleLabel(candidate.role) ?? '地位待定'} · ${sideLabel(candidate.side) ?? '立场待定'} · ${entityLabel(candidate.entityType)} · 置信度 ${confidenceLabel(candidate.confidence)}`;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const record = (value: unknown): ApiRecord => (typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as ApiRecord) : {});

function addressOf(value: unknown): ServiceAddress | null {
  const address = text(record(value).address);
  if (!address) return null;
  const phone = text(record(value).phone);
  return phone ? { address, phone } : { address };
}

function agentsOf(value: unknown): Agent[] {
  if (!Array.isArray(value)) return [];
  return value.map(record).filter((agent) => text(agent.name) !== '').map((agent) => {
    const firm = text(agent.firm);
    return { name: text(agent.name), kind: text(agent.kind), ...(firm ? { firm } : {}) };
  });
}

export function partyOf(answer: ApiRecord): Party {
  return {
    id: text(answer.id),
    name: text(answer.name),
    role: text(answer.role) || 'other',
    side: text(answer.side) || 'opposing',
    entityType: text(answer.entityType) || 'natural',
    serviceAddress: addressOf(answer.serviceAddress),
    agents: agentsOf(answer.agents),
    details: record(answer.details),
    sourceRefs: Array.isArray(answer.sourceRefs) ? answer.sourceRefs : [],
    version: typeof answer.version === 'number' ? answer.version : 0,
  };
}

export function candidateOf(answer: unknown): PartyCandidate {
  const c = record(answer);
  return {
    name: text(c.name),
    role: textOrNull(c.role),
    side: textOrNull(c.side),
    entityType: text(c.entityType) || 'natural',
    confidence: text(c.confidence) || 'low',
    details: record(c.details),
    agents: agentsOf(c.agents),
    serviceAddress: addressOf(c.serviceAddress),
    sourceRefs: Array.isArray(c.sourceRefs) ? c.sourceRefs : [],
  };
}
