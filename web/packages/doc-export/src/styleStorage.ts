import { defaultExportStyle, normaliseExportStyle, type ExportStyle } from './style';

// The export style lives in this computer's local storage only.

export const EXPORT_STYLE_KEY = 'vemo.doc-style.v1';

export function loadExportStyle(): ExportStyle {
  try {
    const stored = localStorage.getItem(EXPORT_STYLE_KEY);
    return stored === null ? defaultExportStyle() : normaliseExportStyle(JSON.parse(stored));
  } catch {
    return defaultExportStyle();
  }
}

export function saveExportStyle(style: unknown): ExportStyle {
  const normalised = normaliseExportStyle(style);
  try {
    localStorage.setItem(EXPORT_STYLE_KEY, JSON.stringify(normalised));
  } catch {
    // A full or blocked storage keeps the previous style; the form still shows the normalised values.
  }
  return normalised;
}
