// The AdLib card's output: mono samples at the chip's own rate from a ring buffer that the page
// fills; the browser resamples the context to the device. Reports what it played and how loud.
class ZvOplPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(16384);
    this.read = 0;
    this.write = 0;
    this.played = 0;
    this.peak = 0;
    this.underruns = 0;
    this.sinceReport = 0;
    this.started = false;
    this.port.onmessage = (e) => {
      const s = e.data;  // 16-bit samples
      for (let i = 0; i < s.length; i++) {
        this.ring[this.write] = s[i] / 32768;
        this.write = (this.write + 1) % this.ring.length;
      }
      this.started = true;
    };
  }
  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; i++) {
      if (this.read === this.write) {
        out.fill(0, i);
        if (this.started) this.underruns++;
        break;
      }
      const v = this.ring[this.read];
      this.read = (this.read + 1) % this.ring.length;
      out[i] = v;
      this.played++;
      const a = Math.abs(v);
      if (a > this.peak) this.peak = a;
    }
    this.sinceReport += out.length;
    if (this.sinceReport >= 8192) {  // about six times a second: each message is a task for the page
      this.sinceReport = 0;
      this.port.postMessage({ played: this.played, peak: this.peak, underruns: this.underruns });
      this.peak = 0;
    }
    return true;
  }
}
registerProcessor('zv-opl', ZvOplPlayer);
