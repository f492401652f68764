import type { DocumentRecord, DocumentSection, DocumentViewRecord, Drafting } from '@vemo/norvane-api';

const record = (value: unknown): Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const text = (value: unknown, fallback = ''): string => (typeof value === 'string' ? value : fallback);
const count = (value: unknown, fallback = 0): number => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

function readSection(value: unknown): DocumentSection {
  const section = record(value);
  const content = record(section.content);
  return {
    ...(section as unknown as DocumentSection),
    key: text(section.key),
    title: text(section.title),
    content: (typeof content.kind === 'string' ? content : { kind: 'prose', text: '' }) as DocumentSection['content'],
    locked: section.locked === true,
    generatedBy: typeof section.generatedBy === 'string' && section.generatedBy !== '' ? section.generatedBy : null,
  };
}

/** A document view as the service sent it, with the parts the pages rely on filled in. */
export function readDocumentView(value: unknown): DocumentViewRecord {
  const view = record(value);
  const document = record(view.document);
  const version = record(view.version);
  const drafting = view.drafting ? (record(view.drafting) as unknown as Drafting) : null;
  return {
    document: {
      ...(document as unknown as DocumentRecord),
      id: text(document.id),
      title: text(document.title),
      form: text(document.form),
      stance: text(document.stance),
      renderMode: text(document.renderMode),
      status: text(document.status, 'draft'),
      currentVersionNo: count(document.currentVersionNo, count(version.versionNo)),
      version: count(document.version),
    },
    version: {
      versionNo: count(version.versionNo, count(document.currentVersionNo)),
      sections: Array.isArray(version.sections) ? version.sections.map(readSection) : [],
    },
    drafting,
    template: view.template ? (record(view.template) as DocumentViewRecord['template']) : null,
  };
}
