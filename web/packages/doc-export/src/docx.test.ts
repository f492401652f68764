// @vitest-environment node
import JSZip from 'jszip';
import { describe, expect, test } from 'vitest';
import { markdownToDocx } from './docx';
import { normaliseExportStyle, type TemplateId } from './style';

async function parts(markdown: string, template: TemplateId, extra: object = {}): Promise<{ document: string; styles: string; headers: string[] }> {
  const zip = await JSZip.loadAsync(await markdownToDocx(markdown, '标题', normaliseExportStyle({ template, ...extra }), { date: new Date(2026, 0, 5) }));
  const read = (name: string) => zip.file(name)!.async('string');
  const headerNames = Object.keys(zip.files).filter((name) => /^word\/header\d*\.xml$/.test(name));
  return { document: await read('word/document.xml'), styles: await read('word/styles.xml'), headers: await Promise.all(headerNames.map(read)) };
}

const paragraphOf = (xml: string, text: string) => xml.split('<w:p>').concat(xml.split('<w:p ')).find((p) => p.includes(`>${text}<`)) ?? '';

describe('markdownToDocx', () => {
  test.each([
    ['pleading', {}, { top: 2098, right: 1474, bottom: 1984, left: 1587 }],
    ['standard', { marginMm: 40 }, { top: 2268, right: 2268, bottom: 2268, left: 2268 }],
    ['compact', {}, { top: 850, right: 850, bottom: 850, left: 850 }],
  ] as const)('%s margins in twips', async (template, extra, margins) => {
    const { document } = await parts('正文', template, extra);
    const pgMar = /<w:pgMar ([^>]*)\/>/.exec(document)![1];
    for (const [side, value] of Object.entries(margins)) expect(pgMar).toContain(`w:${side}="${value}"`);
  });

  test.each([
    ['compact', {}, 11906 - 850 - 850],
    ['opinion', {}, 11906 - 1417 - 1417],
    ['opinion', { followTemplate: false, marginMm: 40 }, 11906 - 2268 - 2268],
  ] as const)('%s header tab sits at the text width', async (template, extra, width) => {
    const { headers } = await parts('正文', template, extra);
    expect(headers.some((header) => header.includes(`w:pos="${width}"`) && header.includes('w:val="right"'))).toBe(true);
  });

  test('headings are black and upright, not the writer’s blue italic defaults', async () => {
    const { styles } = await parts('#### 四级', 'standard');
    const heading4 = styles.slice(styles.indexOf('w:styleId="Heading4"'));
    const style = heading4.slice(0, heading4.indexOf('</w:style>'));
    expect(style).toContain('w:color w:val="000000"');
    expect(style).not.toMatch(/2E74B5|1F4D78/);
    expect(style).toMatch(/<w:i w:val="false"\/>|<w:i w:val="0"\/>/);
  });

  test('an ordered list starting at 3 numbers 3., 4., 5. and a nested list is indented 720', async () => {
    const { document } = await parts('3. 甲\n4. 乙\n   - 丙\n5. 丁', 'standard');
    expect(['3. ', '4. ', '5. '].every((marker) => document.includes(`>${marker}<`))).toBe(true);
    expect(paragraphOf(document, '丙')).toContain('w:left="720"');
    expect(paragraphOf(document, '甲')).toContain('w:left="360"');
  });

  test.each([
    ['pleading', {}, true],
    ['letter', { followTemplate: false, bodySize: 12 }, true],
    ['standard', {}, false],
  ] as const)('%s body paragraphs indent their first line by two characters: %s', async (template, extra, indented) => {
    const { document } = await parts('正文一段\n\n> 引文', template, extra);
    const body = paragraphOf(document, '正文一段');
    expect(body.includes('<w:ind w:firstLineChars="200"/>')).toBe(indented);
    expect(body).not.toMatch(/w:firstLine="/);
    expect(paragraphOf(document, '引文')).not.toContain('<w:ind');
  });

  test('the pleading title is set in 宋体', async () => {
    const { document } = await parts('正文', 'pleading');
    expect(paragraphOf(document, '标题')).toContain('w:ascii="宋体"');
  });
});
