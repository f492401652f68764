import { entityLabel, genericFieldLabel } from './genericLabels';

// The labels of a form-fields section, built from the document's template definition. A missing or odd
// definition only leaves labels to their generic fall-backs.

export interface FieldMeta {
  label: string | null;
  hint: string | null;
  type: string | null;
  options: string[];
}

export interface GroupLabels {
  title: string | null;
  /** Variant key → label. */
  variants: ReadonlyMap<string, string>;
  /** The group's own fields and every variant's, by key. */
  fields: ReadonlyMap<string, FieldMeta>;
}

export interface SectionLabelSet {
  title: string | null;
  hint: string | null;
  fields: ReadonlyMap<string, FieldMeta>;
  groups: ReadonlyMap<string, GroupLabels>;
}

/** Section key → label set. */
export type LabelMap = ReadonlyMap<string, SectionLabelSet>;

type Raw = Record<string, unknown>;

const asRecord = (value: unknown): Raw | null =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Raw) : null;
const records = (value: unknown): Raw[] => (Array.isArray(value) ? value.map(asRecord).filter((r): r is Raw => r !== null) : []);
/** A text counts when it is not blank, and is then kept as written. */
const text = (value: unknown): string | null => (typeof value === 'string' && value.trim() !== '' ? value : null);

function optionTexts(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const options: string[] = [];
  for (const option of value) {
    const record = asRecord(option);
    const label = record ? (text(record.label) ?? text(record.value)) : text(option);
    if (label !== null) options.push(label);
  }
  return options;
}

/** Registers fields by key, the first definition of a key winning; an `item` adds its `subFields`. */
function registerFields(into: Map<string, FieldMeta>, fields: unknown): void {
  for (const field of records(fields)) {
    const key = text(field.key);
    if (key !== null && !into.has(key)) {
      into.set(key, { label: text(field.label), hint: text(field.hint), type: text(field.type), options: optionTexts(field.options) });
    }
    const item = asRecord(field.item);
    if (item) registerFields(into, item.subFields);
  }
}

function groupLabels(group: Raw): GroupLabels {
  const fields = new Map<string, FieldMeta>();
  const variants = new Map<string, string>();
  registerFields(fields, group.fields);
  for (const variant of records(group.variants)) {
    registerFields(fields, variant.fields);
    const key = text(variant.key);
    const label = text(variant.label);
    if (key !== null && label !== null && !variants.has(key)) variants.set(key, label);
  }
  return { title: text(group.title), variants, fields };
}

/** The label map of a template definition ({sections: […]}); anything unreadable gives an empty map. */
export function buildLabelMap(definition: unknown): LabelMap {
  const map = new Map<string, SectionLabelSet>();
  for (const section of records(asRecord(definition)?.sections)) {
    const key = text(section.key);
    if (key === null || map.has(key)) continue;
    const fields = new Map<string, FieldMeta>();
    registerFields(fields, section.fields);
    const groups = new Map<string, GroupLabels>();
    for (const group of records(section.groups)) {
      const groupKey = text(group.key);
      if (groupKey !== null && !groups.has(groupKey)) groups.set(groupKey, groupLabels(group));
    }
    map.set(key, { title: text(section.title), hint: text(section.hint), fields, groups });
  }
  return map;
}

/** Labels of one section, each falling back to the generic ones. */
export interface SectionLabels {
  field(key: string): string;
  meta(key: string): FieldMeta | null;
  group(key: string): string;
  variant(group: string, variant: string): string;
  groupField(group: string, key: string): string;
  groupMeta(group: string, key: string): FieldMeta | null;
}

/** The accessor for a section key; without a map (or a set for the key) every label is generic. */
export function sectionLabels(map: LabelMap | null, sectionKey: string): SectionLabels {
  const set = map?.get(sectionKey);
  const groupOf = (group: string) => set?.groups.get(group);
  return {
    field: (key) => set?.fields.get(key)?.label ?? genericFieldLabel(key),
    meta: (key) => set?.fields.get(key) ?? null,
    group: (key) => groupOf(key)?.title ?? genericFieldLabel(key),
    variant: (group, variant) => groupOf(group)?.variants.get(variant) ?? entityLabel(variant) ?? variant,
    groupField: (group, key) => groupOf(group)?.fields.get(key)?.label ?? genericFieldLabel(key),
    groupMeta: (group, key) => groupOf(group)?.fields.get(key) ?? null,
  };
}
