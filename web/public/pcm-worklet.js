// The microphone's samples for the page: a copy of input channel 0 for every block that has samples
// (the audio engine reuses its buffers). A file of its own, as the content-security policy admits no
// blob: module scripts.
class PcmCapture extends AudioWorkletProcessor {
  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    if (channel && channel.length > 0) this.port.postMessage(channel.slice(0));
    return true;
  }
}

registerProcessor('pcm-capture', PcmCapture);
