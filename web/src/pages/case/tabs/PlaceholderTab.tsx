import { Text, makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  line: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalL} 0` },
});

/** A tab whose content is not built yet: one honest line. */
export function PlaceholderTab({ label }: { label: string }) {
  const styles = useStyles();
  return <Text className={styles.line}>「{label}」标签页即将开放。</Text>;
}
