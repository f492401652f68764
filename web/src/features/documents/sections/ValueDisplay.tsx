import { makeStyles, tokens } from '@fluentui/react-components';
import type { FieldValue } from './sectionModel';
import { placeholderPieces, valueText } from './valueText';

const useStyles = makeStyles({
  placeholder: {
    backgroundColor: tokens.colorPaletteYellowBackground2,
    color: tokens.colorNeutralForeground1,
    borderRadius: tokens.borderRadiusSmall,
    paddingInline: '2px',
  },
  empty: { color: tokens.colorNeutralForeground4 },
});

/** One value: "—" when nothing is left of it, else its text with each 【待补：…】 marked. */
export function ValueDisplay({ value }: { value: FieldValue }) {
  const styles = useStyles();
  const text = valueText(value);
  if (text === '') return <span className={styles.empty}>—</span>;
  return (
    <span>
      {placeholderPieces(text).map((piece, index) =>
        piece.placeholder ? (
          <mark key={index} className={styles.placeholder}>
            {piece.text}
          </mark>
        ) : (
          piece.text
        ),
      )}
    </span>
  );
}
