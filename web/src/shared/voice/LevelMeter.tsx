import { useEffect, useRef } from 'react';
import { makeStyles, tokens } from '@fluentui/react-components';

const SAMPLE_MS = 16;
const DRAW_MS = 60;
const STEP_PX = 7;
const STROKE_PX = 3;

const useStyles = makeStyles({
  meter: { width: '96px', height: '24px', color: tokens.colorBrandForeground1, display: 'block' },
});

/** Stroke centres and heights for a history of levels, newest at the right. */
export function meterStrokes(history: readonly number[], width: number, height: number): { x: number; height: number }[] {
  return history.map((level, i) => ({
    x: width - (history.length - i) * STEP_PX + STEP_PX / 2,
    height: 3 + Math.sqrt(level) * (height - 6),
  }));
}

/** The dictation's level as a row of strokes: sampled every 16 ms, one stroke (the peak) every 60 ms. */
export function LevelMeter({ level }: { level: { readonly current: number } }) {
  const styles = useStyles();
  const canvas = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const element = canvas.current;
    const context = element?.getContext('2d');
    if (!element || !context) return;
    let history: number[] = [];
    let peak = 0;
    const fit = () => {
      const ratio = window.devicePixelRatio || 1;
      element.width = Math.round(element.clientWidth * ratio);
      element.height = Math.round(element.clientHeight * ratio);
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
    };
    const draw = () => {
      const width = element.clientWidth;
      const height = element.clientHeight;
      history.push(peak);
      peak = 0;
      history = history.slice(-Math.max(1, Math.floor(width / STEP_PX)));
      context.clearRect(0, 0, width, height);
      context.strokeStyle = getComputedStyle(element).color;
      context.lineWidth = STROKE_PX;
      context.lineCap = 'round';
      context.beginPath();
      for (const stroke of meterStrokes(history, width, height)) {
        context.moveTo(stroke.x, (height - stroke.height) / 2);
        context.lineTo(stroke.x, (height + stroke.height) / 2);
      }
      context.stroke();
    };
    fit();
    const resize = new ResizeObserver(fit);
    resize.observe(element);
    const sampler = setInterval(() => {
      peak = Math.max(peak, level.current);
    }, SAMPLE_MS);
    const drawer = setInterval(draw, DRAW_MS);
    return () => {
      clearInterval(sampler);
      clearInterval(drawer);
      resize.disconnect();
    };
  }, [level]);

  return <canvas ref={canvas} className={styles.meter} aria-hidden="true" />;
}
