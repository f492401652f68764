import type { Font, Glyph, GlyphRun } from '@pdf-lib/fontkit';

// Shaping a line with the font's lookup tables costs far more than the layout around it, and for most Chinese
// text it changes nothing: the PDF library keeps only the glyphs of a run (not their positions), and a glyph can
// only be substituted when some lookup's coverage holds it. So a text whose every character maps to a glyph no
// substitution starts at, in a script the default shaper handles, gets its cmap glyphs directly.

// Character ranges shaped by the default shaper (Latin, Han, kana, common punctuation and symbols), without the
// characters the layout hides (soft hyphen, joiners, direction marks, variation selectors) and without Hangul,
// whose shaper composes syllables.
const kPlainRanges: readonly (readonly [number, number])[] = [
  [0x20, 0x7e],
  [0xa0, 0xac],
  [0xae, 0x24f],
  [0x2010, 0x2027],
  [0x2030, 0x205e],
  [0x2100, 0x27bf],
  [0x2e80, 0x2fdf],
  [0x3000, 0x302d],
  [0x3030, 0x312f],
  [0x31a0, 0x31ff],
  [0x3220, 0x325f],
  [0x3280, 0x33ff],
  [0x3400, 0x4dbf],
  [0x4e00, 0x9fff],
  [0xf900, 0xfaff],
  [0xff01, 0xff60],
  [0xffe0, 0xffe6],
  [0x20000, 0x3134f],
];

// Lookups these features alone reach apply only to vertical text.
const kVerticalFeatures = new Set(['vert', 'vrt2', 'vrtr', 'vkna']);

const inPlainRange = (codePoint: number) => kPlainRanges.some(([low, high]) => codePoint >= low && codePoint <= high);

interface Coverage {
  version: number;
  glyphs?: ArrayLike<number>;
  rangeRecords?: ArrayLike<{ start: number; end: number }>;
}

interface Subtable {
  lookupType?: number;
  extension?: Subtable;
  coverage?: Coverage;
  coverages?: ArrayLike<Coverage>;
  inputCoverage?: ArrayLike<Coverage>;
}

interface GsubTable {
  featureList: ArrayLike<{ tag: string; feature: { lookupListIndexes: ArrayLike<number> } }>;
  lookupList: { toArray(): { lookupType: number; subTables: ArrayLike<Subtable> }[] };
}

function addCoverage(into: Set<number>, coverage: Coverage | undefined): boolean {
  if (!coverage) return false;
  if (coverage.version === 1 && coverage.glyphs) {
    for (const glyph of Array.from(coverage.glyphs)) into.add(glyph);
    return true;
  }
  if (coverage.version === 2 && coverage.rangeRecords) {
    for (const { start, end } of Array.from(coverage.rangeRecords)) for (let glyph = start; glyph <= end; glyph++) into.add(glyph);
    return true;
  }
  return false;
}

/**
 * Glyphs where a horizontal substitution may start: the first coverage of every lookup's subtables, except lookups
 * only vertical features use. Null when the tables hold something this reading does not know.
 */
function substitutionStarts(font: Font): Set<number> | null {
  const gsub = (font as unknown as { GSUB?: GsubTable }).GSUB;
  const starts = new Set<number>();
  if (!gsub) return starts;
  const vertical = new Set<number>();
  const horizontal = new Set<number>();
  for (const { tag, feature } of Array.from(gsub.featureList)) {
    for (const index of Array.from(feature.lookupListIndexes)) (kVerticalFeatures.has(tag) ? vertical : horizontal).add(index);
  }
  const lookups = gsub.lookupList.toArray();
  for (let index = 0; index < lookups.length; index++) {
    if (vertical.has(index) && !horizontal.has(index)) continue;
    for (const table of Array.from(lookups[index].subTables)) {
      const subtable = table.extension ?? table;
      const first = subtable.coverage ?? subtable.coverages?.[0] ?? subtable.inputCoverage?.[0];
      if (!addCoverage(starts, first)) return null;
    }
  }
  return starts;
}

/** Glyphs for a text when no shaping can change them, else null. */
export type PlainGlyphs = (text: string) => Glyph[] | null;

export function plainGlyphsOf(font: Font): PlainGlyphs {
  const tables = font as unknown as { morx?: unknown };
  // A font shaped by its own state machines (AAT) has no lookups to read.
  const starts = tables.morx ? null : substitutionStarts(font);
  if (!starts) return () => null;
  const glyphOf = new Map<number, Glyph | null>();
  const plainGlyph = (codePoint: number): Glyph | null => {
    let glyph = glyphOf.get(codePoint);
    if (glyph === undefined) {
      const candidate = inPlainRange(codePoint) ? font.glyphForCodePoint(codePoint) : null;
      glyph = candidate && !starts.has(candidate.id) ? candidate : null;
      glyphOf.set(codePoint, glyph);
    }
    return glyph;
  };
  return (text) => {
    const glyphs: Glyph[] = [];
    for (const char of text) {
      const glyph = plainGlyph(char.codePointAt(0)!);
      if (!glyph) return null;
      glyphs.push(glyph);
    }
    return glyphs;
  };
}

const withShortcut = new WeakMap<Font, Font>();

/**
 * The font as the PDF library should see it: its layout returns the cmap glyphs of texts no substitution can
 * touch (the glyphs the full layout would give) and shapes everything else as before.
 */
export function withPlainLayout(font: Font): Font {
  let wrapped = withShortcut.get(font);
  if (!wrapped) {
    const plain = plainGlyphsOf(font);
    const layout: Font['layout'] = (text, features) => {
      const glyphs = features === undefined || Object.keys(features).length === 0 ? plain(text) : null;
      // The PDF library reads only the glyphs of a run.
      return glyphs ? ({ glyphs } as unknown as GlyphRun) : font.layout(text, features);
    };
    wrapped = Object.assign(Object.create(font) as Font, { layout });
    withShortcut.set(font, wrapped);
  }
  return wrapped;
}
