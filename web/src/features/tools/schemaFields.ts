// A server calculator describes its inputs with a JSON Schema; the page turns it into fields, initial values
// and the validated inputs it sends.

export type ScalarKind = 'boolean' | 'integer' | 'number' | 'date' | 'text';

export interface ScalarField {
  type: 'scalar';
  key: string;
  label: string;
  kind: ScalarKind;
  required: boolean;
  /** A boolean's default, else the default as text; null when the schema gives none. */
  defaultValue: boolean | string | null;
}

export interface Variant {
  kind: string;
  label: string;
  fields: ScalarField[];
}

export interface VariantField {
  type: 'variant';
  key: string;
  label: string;
  required: boolean;
  variants: Variant[];
}

export interface ObjectField {
  type: 'object';
  key: string;
  label: string;
  required: boolean;
  fields: ScalarField[];
}

export interface ArrayField {
  type: 'array';
  key: string;
  label: string;
  required: boolean;
  itemFields: ScalarField[];
}

export type SchemaField = ScalarField | VariantField | ObjectField | ArrayField;

export type ScalarValue = boolean | string;
export type ScalarValues = Record<string, ScalarValue>;
export interface VariantValue {
  kind: string;
  values: ScalarValues;
}
export interface ObjectValue {
  enabled: boolean;
  values: ScalarValues;
}
export type FieldValue = ScalarValue | VariantValue | ObjectValue | ScalarValues[];
export type FormValues = Record<string, FieldValue>;

export type Inputs = Record<string, unknown>;
export type Validation = { inputs: Inputs } | { error: string };

const FALLBACK_LABELS: Readonly<Record<string, string>> = {
  rate: '利率',
  disability: '伤残赔偿',
  death: '死亡赔偿',
  dependents: '被扶养人生活费',
};
const VARIANT_LABELS: Readonly<Record<string, string>> = { fixed: '固定年利率', lpr: 'LPR 倍数' };

type Schema = Record<string, unknown>;

function isRecord(value: unknown): value is Schema {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function propertiesOf(schema: Schema): [string, Schema][] {
  const properties = schema.properties;
  if (!isRecord(properties)) return [];
  return Object.entries(properties).filter((entry): entry is [string, Schema] => isRecord(entry[1]));
}

function requiredOf(schema: Schema): Set<string> {
  return new Set(Array.isArray(schema.required) ? schema.required.filter((key): key is string => typeof key === 'string') : []);
}

function typeOf(property: Schema): string | undefined {
  const type = property.type;
  if (Array.isArray(type)) return type.find((t): t is string => typeof t === 'string' && t !== 'null');
  return typeof type === 'string' ? type : undefined;
}

function description(property: Schema): string | null {
  return typeof property.description === 'string' && property.description.trim() !== '' ? property.description : null;
}

function groupLabel(key: string, property: Schema): string {
  return description(property) ?? (Object.hasOwn(FALLBACK_LABELS, key) ? FALLBACK_LABELS[key] : key);
}

function isNested(property: Schema): boolean {
  const type = typeOf(property);
  return type === 'object' || type === 'array' || Array.isArray(property.oneOf);
}

function scalarField(key: string, property: Schema, required: boolean): ScalarField {
  const type = typeOf(property);
  const kind: ScalarKind =
    type === 'boolean' ? 'boolean' : type === 'integer' ? 'integer' : type === 'number' ? 'number' : type === 'string' && property.format === 'date' ? 'date' : 'text';
  const given = property.default;
  const defaultValue =
    kind === 'boolean' ? given === true : given === undefined || given === null || isRecord(given) || Array.isArray(given) ? null : String(given);
  return { type: 'scalar', key, label: description(property) ?? key, kind, required, defaultValue };
}

/** The scalar fields of an object schema; nested objects and arrays in it are left out. */
function scalarFields(schema: Schema): ScalarField[] {
  const required = requiredOf(schema);
  return propertiesOf(schema)
    .filter(([, property]) => !isNested(property))
    .map(([key, property]) => scalarField(key, property, required.has(key)));
}

function variantOf(entry: unknown): Variant | null {
  if (!isRecord(entry)) return null;
  const kindProperty = propertiesOf(entry).find(([key]) => key === 'kind')?.[1];
  const constant = kindProperty?.const;
  if (typeof constant !== 'string') return null;
  const fields = scalarFields(entry).filter((field) => field.key !== 'kind');
  return { kind: constant, label: Object.hasOwn(VARIANT_LABELS, constant) ? VARIANT_LABELS[constant] : constant, fields };
}

export function buildSchemaFields(inputSchema: unknown): SchemaField[] {
  if (!isRecord(inputSchema)) return [];
  const required = requiredOf(inputSchema);
  const fields: SchemaField[] = [];
  for (const [key, property] of propertiesOf(inputSchema)) {
    const isRequired = required.has(key);
    const type = typeOf(property);
    if (Array.isArray(property.oneOf)) {
      const variants = property.oneOf.map(variantOf).filter((variant): variant is Variant => variant !== null);
      if (variants.length > 0) fields.push({ type: 'variant', key, label: groupLabel(key, property), required: isRequired, variants });
    } else if (type === 'object') {
      // An object without properties has nothing to fill in.
      if (isRecord(property.properties)) {
        fields.push({ type: 'object', key, label: groupLabel(key, property), required: isRequired, fields: scalarFields(property) });
      }
    } else if (type === 'array') {
      const items = property.items;
      if (isRecord(items) && typeOf(items) === 'object' && isRecord(items.properties)) {
        fields.push({ type: 'array', key, label: groupLabel(key, property), required: isRequired, itemFields: scalarFields(items) });
      }
    } else {
      fields.push(scalarField(key, property, isRequired));
    }
  }
  return fields;
}

function scalarInitial(field: ScalarField): ScalarValue {
  if (field.kind === 'boolean') return field.defaultValue === true;
  return typeof field.defaultValue === 'string' ? field.defaultValue : '';
}

export function scalarValues(fields: readonly ScalarField[]): ScalarValues {
  return Object.fromEntries(fields.map((field) => [field.key, scalarInitial(field)]));
}

export function initialValues(fields: readonly SchemaField[]): FormValues {
  const values: FormValues = {};
  for (const field of fields) {
    if (field.type === 'scalar') values[field.key] = scalarInitial(field);
    else if (field.type === 'variant') {
      values[field.key] = { kind: field.variants[0].kind, values: scalarValues(field.variants.flatMap((variant) => variant.fields)) };
    } else if (field.type === 'object') values[field.key] = { enabled: field.required, values: scalarValues(field.fields) };
    else values[field.key] = [];
  }
  return values;
}

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

class InvalidInput extends Error {}

function missing(prefix: string, label: string): never {
  throw new InvalidInput(`请填写「${prefix}${label}」`);
}

/** The value to send, or undefined when it is left out. */
function scalarInput(field: ScalarField, value: unknown, prefix: string): unknown {
  if (field.kind === 'boolean') return value === true;
  const text = typeof value === 'string' ? value.trim() : '';
  if (text === '') return field.required ? missing(prefix, field.label) : undefined;
  if (field.kind === 'number' || field.kind === 'integer') {
    const number = DECIMAL.test(text) ? Number(text) : NaN;
    if (Number.isFinite(number)) return number;
    // A typed text that is no number must not vanish silently: the service would compute without it.
    if (field.required) return missing(prefix, field.label);
    throw new InvalidInput(`「${prefix}${field.label}」需填写数字`);
  }
  return text;
}

function scalarInputs(fields: readonly ScalarField[], values: unknown, prefix: string): Inputs {
  const given = isRecord(values) ? values : {};
  const inputs: Inputs = {};
  for (const field of fields) {
    const input = scalarInput(field, given[field.key], prefix);
    if (input !== undefined) inputs[field.key] = input;
  }
  return inputs;
}

function fieldInput(field: SchemaField, value: unknown): unknown {
  switch (field.type) {
    case 'scalar':
      return scalarInput(field, value, '');
    case 'variant': {
      if (!isRecord(value) || typeof value.kind !== 'string') return undefined;
      const variant = field.variants.find((v) => v.kind === value.kind);
      return variant ? { kind: variant.kind, ...scalarInputs(variant.fields, value.values, '') } : undefined;
    }
    case 'object': {
      if (!isRecord(value) || value.enabled !== true) return field.required ? missing('', field.label) : undefined;
      return scalarInputs(field.fields, value.values, `${field.label} · `);
    }
    case 'array': {
      const items = Array.isArray(value) ? value : [];
      if (items.length === 0) {
        if (field.required) throw new InvalidInput(`请至少添加一项「${field.label}」`);
        return undefined;
      }
      return items.map((item, index) => scalarInputs(field.itemFields, item, `${field.label} ${index + 1} · `));
    }
  }
}

/** The inputs to send, or the first field's error in form order. */
export function validateInputs(fields: readonly SchemaField[], values: FormValues): Validation {
  const inputs: Inputs = {};
  try {
    for (const field of fields) {
      const input = fieldInput(field, values[field.key]);
      if (input !== undefined) inputs[field.key] = input;
    }
  } catch (error) {
    if (error instanceof InvalidInput) return { error: error.message };
    throw error;
  }
  return { inputs };
}
