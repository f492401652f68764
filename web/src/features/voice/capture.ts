import { levelOf, toPcm16 } from './pcm16';
import { SPEECH_SAMPLE_RATE, createResampler } from './resampler';

export const WORKLET_URL = '/pcm-worklet.js';

export interface CaptureHandlers {
  /** 0…1 for each block, before its bytes. */
  onLevel: (level: number) => void;
  /** The block at 16 kHz as PCM16. */
  onPcm: (bytes: Uint8Array) => void;
}

export interface Capture {
  stop(): Promise<void>;
}

export type StartCapture = (handlers: CaptureHandlers) => Promise<Capture>;

// At 16 kHz when the browser allows it; else at its own rate, resampled here.
function audioContextFor(): AudioContext {
  try {
    return new AudioContext({ sampleRate: SPEECH_SAMPLE_RATE });
  } catch {
    return new AudioContext();
  }
}

/** The microphone (one channel, echo cancellation and noise suppression) through the "pcm-capture" worklet. */
export const startCapture: StartCapture = async (handlers) => {
  const stream = await navigator.mediaDevices.getUserMedia({
    audio: { channelCount: 1, sampleRate: SPEECH_SAMPLE_RATE, echoCancellation: true, noiseSuppression: true },
  });
  const context = audioContextFor();
  const stopTracks = () => stream.getTracks().forEach((track) => track.stop());
  try {
    await context.audioWorklet.addModule(WORKLET_URL);
    const source = context.createMediaStreamSource(stream);
    const node = new AudioWorkletNode(context, 'pcm-capture', { numberOfInputs: 1, numberOfOutputs: 0, channelCount: 1 });
    const resample = createResampler(context.sampleRate);
    node.port.onmessage = (event: MessageEvent<Float32Array>) => {
      handlers.onLevel(levelOf(event.data));
      handlers.onPcm(toPcm16(resample(event.data)));
    };
    source.connect(node);
    return {
      async stop() {
        node.port.onmessage = null;
        source.disconnect();
        node.disconnect();
        stopTracks();
        await context.close().catch(() => {});
      },
    };
  } catch (reason) {
    stopTracks();
    await context.close().catch(() => {});
    throw reason;
  }
};
