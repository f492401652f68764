import { useEffect, useState } from 'react';
import { makeStyles, tokens } from '@fluentui/react-components';
import { EMPTY_WAVE, WAVE_TICK_MS, barStyle, nextWave } from './levelWave';

const useStyles = makeStyles({
  wave: { display: 'flex', alignItems: 'center', gap: '3px', height: '56px', padding: '0 4px' },
  bar: { flex: '1 1 0', minWidth: '2px', borderRadius: '2px', backgroundColor: tokens.colorBrandBackground },
});

/** The microphone's level over the last few seconds; flat while paused. */
export function LevelWave({ level, paused }: { level: () => number; paused: boolean }) {
  const styles = useStyles();
  const [wave, setWave] = useState(EMPTY_WAVE);
  useEffect(() => {
    const timer = setInterval(() => setWave((current) => nextWave(current, paused ? 0 : level())), WAVE_TICK_MS);
    return () => clearInterval(timer);
  }, [level, paused]);
  return (
    <div className={styles.wave} aria-hidden data-testid="level-wave">
      {wave.bars.map((value, position) => (
        <span key={position} className={styles.bar} style={barStyle(value, position)} />
      ))}
    </div>
  );
}
