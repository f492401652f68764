import { makeStyles, tokens } from '@fluentui/react-components';
import { highlightPieces } from './statuteTerms';

const useStyles = makeStyles({
  hit: { backgroundColor: tokens.colorPaletteYellowBackground2, color: 'inherit', borderRadius: '2px' },
});

/** The text with the search terms marked; pieces are text nodes, never markup. */
export function HighlightedText({ text, terms }: { text: string; terms: readonly string[] }) {
  const styles = useStyles();
  return (
    <>
      {highlightPieces(text, terms).map((piece, i) =>
        piece.hit ? (
          <mark key={i} className={styles.hit}>
            {piece.text}
          </mark>
        ) : (
          <span key={i}>{piece.text}</span>
        ),
      )}
    </>
  );
}
