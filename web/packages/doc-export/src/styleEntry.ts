// The light part of the package for settings pages: the style model and its storage, without the writers.
export * from './style';
export { layoutTemplates, effectiveMetrics, templateById, type LayoutTemplate, type TemplateMetrics, type EffectiveMetrics, type Margins } from './templates';
export { loadExportStyle, saveExportStyle, EXPORT_STYLE_KEY } from './styleStorage';
