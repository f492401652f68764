import type { NewParty } from '@vemo/norvane-api';
import type { Party, PartyCandidate } from './parties';

export interface PartyForm {
  name: string;
  role: string;
  side: string;
  entityType: string;
  address: string;
  phone: string;
}

export const newPartyForm = (): PartyForm => ({ name: '', role: 'plaintiff', side: 'ours', entityType: 'natural', address: '', phone: '' });

export const partyFormOf = (party: Party): PartyForm => ({
  name: party.name,
  role: party.role,
  side: party.side,
  entityType: party.entityType,
  address: party.serviceAddress?.address ?? '',
  phone: party.serviceAddress?.phone ?? '',
});

export const isPartyFormValid = (form: PartyForm): boolean => form.name.trim() !== '';

/**
 * The party body of the dialog. The address goes only when it is not blank (a phone alone is not sent), so an
 * edit that clears the address keeps the stored one.
 */
export function partyBody(form: PartyForm): NewParty {
  const body: NewParty = { name: form.name.trim(), role: form.role, side: form.side, entityType: form.entityType };
  const address = form.address.trim();
  if (address) {
    const phone = form.phone.trim();
    body.serviceAddress = phone ? { address, phone } : { address };
  }
  return body;
}

/** A candidate as a new party; what the extraction could not tell becomes 其他 and 对方. */
export function candidateBody(candidate: PartyCandidate): NewParty {
  return {
    role: candidate.role ?? 'other',
    side: candidate.side ?? 'opposing',
    entityType: candidate.entityType,
    name: candidate.name,
    details: candidate.details,
    agents: candidate.agents,
    ...(candidate.serviceAddress ? { serviceAddress: candidate.serviceAddress } : {}),
    sourceRefs: candidate.sourceRefs,
  };
}

/** The ids with the party at `index` swapped with its neighbour above (-1) or below (+1); null at an end. */
export function movedIds(ids: readonly string[], index: number, direction: -1 | 1): string[] | null {
  const other = index + direction;
  if (index < 0 || index >= ids.length || other < 0 || other >= ids.length) return null;
  const next = [...ids];
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}
