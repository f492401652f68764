import type { CloudApi, FileFormat } from '@vemo/norvane-api';

export type FileCalls = CloudApi['main']['files'];

export const MAX_UPLOAD_BYTES = 20 * 1024 * 1024;
export const UPLOAD_REFUSED = '该格式服务端暂不支持识别，或文件超过 20MB';

// What the service reads, until its own list has been loaded.
const FALLBACK_TYPES: ReadonlyMap<string, string> = new Map([
  ['pdf', 'application/pdf'],
  ['jpg', 'image/jpeg'],
  ['jpeg', 'image/jpeg'],
  ['png', 'image/png'],
]);

/** The text after a name's last "." (the whole name without one), lower-cased. */
export function extensionOf(name: string): string {
  return name.slice(name.lastIndexOf('.') + 1).toLowerCase();
}

function typesOf(formats: readonly FileFormat[]): Map<string, string> {
  const types = new Map<string, string>();
  for (const format of formats) {
    if (format.extraction === 'unsupported') continue;
    for (const extension of format.extensions ?? []) types.set(extension.toLowerCase(), format.contentType);
  }
  return types;
}

export interface FormatTable {
  /** Done once the service's list is loaded or failed to load; a failure is forgotten and tried again next time. */
  load(files: Pick<FileCalls, 'formats'>): Promise<void>;
  contentTypeFor(name: string): string | null;
  /** The refusal text, or null when the file may be uploaded. */
  checkUpload(name: string, size: number): string | null;
}

export function createFormatTable(): FormatTable {
  let loaded: ReadonlyMap<string, string> | null = null;
  let loading: Promise<void> | null = null;

  const contentTypeFor = (name: string): string | null => (loaded ?? FALLBACK_TYPES).get(extensionOf(name)) ?? null;

  return {
    load(files) {
      if (loaded) return Promise.resolve();
      loading ??= files
        .formats()
        .then((answer) => {
          loaded = typesOf(answer?.formats ?? []);
        })
        .catch(() => {})
        .finally(() => {
          loading = null;
        });
      return loading;
    },
    contentTypeFor,
    checkUpload(name, size) {
      if (contentTypeFor(name) === null || !(size > 0) || size > MAX_UPLOAD_BYTES) return UPLOAD_REFUSED;
      return null;
    },
  };
}

// The page's one table: loaded at most once, retried after a failure, never refreshed.
const pageTable = createFormatTable();

export const pageFormatTable = (): FormatTable => pageTable;
