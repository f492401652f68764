import type { Root, RootContent, PhrasingContent } from 'mdast';
import remarkGfm from 'remark-gfm';
import remarkParse from 'remark-parse';
import { unified } from 'unified';

export type { Root, RootContent, PhrasingContent };

/** CommonMark with the GitHub extensions (tables, strikethrough, task lists, autolinks, footnotes). */
export function parseMarkdown(text: string): Root {
  return unified().use(remarkParse).use(remarkGfm).parse(text);
}

/** The plain text a node carries: text and inline code values, hard breaks as line feeds. */
export function plainText(node: RootContent | PhrasingContent | Root): string {
  if (node.type === 'text' || node.type === 'inlineCode' || node.type === 'code' || node.type === 'html') return node.value;
  if (node.type === 'break') return '\n';
  if ('children' in node) return (node.children as (RootContent | PhrasingContent)[]).map(plainText).join('');
  return '';
}

/** Every character the document shows, for choosing the fonts before layout. */
export function documentText(markdown: string): string {
  return plainText(parseMarkdown(markdown));
}
