import { useEffect, useState } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { buildLabelMap, type LabelMap } from './templateLabels';

// Template definitions are read once per "{templateId}@{templateVersion}" and shared by every view that asks.
// A failed read is forgotten (the next view asks again) and gives an empty map, so labels fall back.

export type ReadDefinition = (templateId: string, templateVersion: number | null) => Promise<unknown>;

export interface TemplateLabelLoader {
  load(templateId: string, templateVersion: number | null): Promise<LabelMap>;
}

const kEmpty: LabelMap = new Map();

export function labelCacheKey(templateId: string, templateVersion: number | null): string {
  return templateVersion === null ? templateId : `${templateId}@${templateVersion}`;
}

export function createTemplateLabelLoader(read: ReadDefinition): TemplateLabelLoader {
  const held = new Map<string, Promise<LabelMap>>();
  return {
    load(templateId, templateVersion) {
      const key = labelCacheKey(templateId, templateVersion);
      const cached = held.get(key);
      if (cached) return cached;
      const promise = read(templateId, templateVersion).then(
        (definition) => buildLabelMap(definition),
        () => {
          held.delete(key);
          return kEmpty;
        },
      );
      held.set(key, promise);
      return promise;
    },
  };
}

const loaders = new WeakMap<CloudApi, TemplateLabelLoader>();

/** The loader of a cloud client, made on first use and kept as long as the client. */
export function templateLabelLoader(api: CloudApi): TemplateLabelLoader {
  let loader = loaders.get(api);
  if (!loader) {
    loader = createTemplateLabelLoader(async (templateId, templateVersion) => {
      const template = await api.main.documentTemplates.get(templateId, templateVersion ?? undefined);
      return template.definition;
    });
    loaders.set(api, loader);
  }
  return loader;
}

/** The label map of a document's template: null until loaded, and null without a template id. */
export function useTemplateLabels(loader: TemplateLabelLoader, templateId: string | null, templateVersion: number | null): LabelMap | null {
  const key = templateId ? labelCacheKey(templateId, templateVersion) : null;
  const [loaded, setLoaded] = useState<{ key: string; map: LabelMap } | null>(null);
  useEffect(() => {
    if (!templateId || key === null) return;
    let current = true;
    void loader.load(templateId, templateVersion).then((map) => {
      if (current) setLoaded({ key, map });
    });
    return () => {
      current = false;
    };
  }, [loader, key, templateId, templateVersion]);
  return loaded !== null && loaded.key === key ? loaded.map : null;
}
