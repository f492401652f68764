import { tokens, type GriffelStyle } from '@fluentui/react-components';

/** A dialog's content as one column: fields, notes and the error bar evenly apart. */
export const dialogStackStyle: GriffelStyle = { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM };

/** A dialog `width` wide where the window allows, never wider or taller than the window less a margin. */
export function dialogSurfaceStyle(width: string): GriffelStyle {
  return { width: `min(${width}, calc(100vw - 48px))`, maxHeight: 'calc(100vh - 48px)' };
}
