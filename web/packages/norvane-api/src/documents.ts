import type { ApiRecord, Page } from './common';
import type { ContainerKind } from './main';

// The answers of the document, template and contract-review calls as the client reads them. The calls themselves
// are the main service's `documents`, `documentTemplates` and `contractReviews`.

/** A field value: not filled (null), a text, a number, a boolean or a list of such values. */
export type FieldValue = string | number | boolean | null | FieldValue[];

export interface FieldEntry {
  key: string;
  value: FieldValue;
}

export interface FieldGroupEntry {
  variant: string;
  fields: FieldEntry[];
}

export interface FieldGroup {
  key: string;
  entries: FieldGroupEntry[];
}

/** A section's content, told apart by `kind`; a kind the client does not know is shown like prose. */
export type SectionContent =
  | { kind: 'prose'; text: string }
  | { kind: 'list'; items: string[] }
  | { kind: 'table'; columns: string[]; rows: string[][] }
  | { kind: 'form-fields'; fields: FieldEntry[]; groups: FieldGroup[] };

export type SectionKind = SectionContent['kind'];

export interface ValidationIssue {
  code: string;
  message: string;
  severity: string;
}

export interface DocumentSection {
  key: string;
  title: string;
  content: SectionContent;
  locked: boolean;
  generatedBy: string | null;
  validation?: string | null;
  validationIssues?: ValidationIssue[];
  sourceIds?: string[];
  narrativeOverride?: boolean | null;
}

/** A partial section of a sections write: new content, or a lock change. */
export type SectionPatch = { key: string; content: SectionContent } | { key: string; locked: boolean };

export type DocumentStatus = 'draft' | 'reviewing' | 'approved' | 'issued';
export type RenderMode = 'elements' | 'narrative';

export interface DocumentRecord {
  id: string;
  title: string;
  form: string;
  stance: string;
  renderMode: string;
  status: string;
  currentVersionNo: number;
  version: number;
  templateId?: string | null;
  templateVersion?: number | null;
  containerType?: ContainerKind;
  containerId?: string;
}

export interface DocumentVersion {
  versionNo: number;
  sections: DocumentSection[];
}

export interface Drafting {
  status: string;
  runId?: string | null;
  error?: { code?: string | null } | null;
}

export interface DocumentTemplateRef extends ApiRecord {
  formLabel?: string;
  presets?: ReviewPreset[];
}

export interface DocumentViewRecord {
  document: DocumentRecord;
  version: DocumentVersion;
  drafting: Drafting | null;
  template: DocumentTemplateRef | null;
}

export interface DocumentListRecord {
  id: string;
  title: string;
  stance: string;
  form: string;
  currentVersionNo: number;
  status: string;
  draftingStatus?: string | null;
  updatedAt: string;
}

export interface VersionRecord {
  versionNo: number;
  authorKind: string;
  changeSummary?: string | null;
  createdAt: string;
}

export type ParagraphOp = 'insert' | 'delete' | 'equal';

export interface DiffSection {
  key: string;
  title: string;
  status: string;
  paragraphs?: { op: ParagraphOp; text: string }[];
}

export interface VersionDiff {
  sections: DiffSection[];
}

export interface TemplateRecord {
  templateId: string;
  form: string;
  formLabel?: string;
  stance: string;
  domain: string;
  causeScope?: string;
  source?: string;
  name?: string | null;
  title: { main: string; sub?: string | null };
}

export interface FormEntry {
  form: string;
  label: string;
  stances: string[];
}

export interface ReviewPreset {
  key: string;
  label: string;
}

export type ReviewStage = 'extracting' | 'drafting' | 'ready' | 'failed';

export interface WorkspaceRecord extends ApiRecord {
  id: string;
  title: string;
  kind: string;
  status?: string;
  updatedAt?: string;
}

export interface ContractReviewRecord {
  workspace: WorkspaceRecord;
  material: ApiRecord | null;
  document: DocumentViewRecord | null;
  stage: string;
  error: string | null;
}

export interface ContractReviewEntry {
  workspace: WorkspaceRecord;
  stage: string;
  documentId: string | null;
  error: string | null;
}

export type DocumentPage = Page<DocumentListRecord>;
