// The AdLib card's output: mono samples at the chip's own rate from a ring buffer that the page
// fills; the browser resamples the context to the device. The worklet asks for samples itself
// when its ring runs low (so the page has no timer of its own and wakes only when there is work),
// and says with each request what it played and how loud.
class ZvOplPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(16384);
    this.read = 0;
    this.write = 0;
    this.played = 0;
    this.peak = 0;
    this.underruns = 0;
    this.started = false;
    this.low = 0;  // ask when fewer samples than this are left (the page sets it)
    this.asked = 0;  // render quanta since the last request not yet answered (0: none open)
    this.port.onmessage = (e) => {
      const s = e.data;  // 16-bit samples; an empty array answers a request with nothing
      if (!(s instanceof Int16Array)) {
        this.low = s.low;
        return;
      }
      for (let i = 0; i < s.length; i++) {
        const next = (this.write + 1) % this.ring.length;
        if (next === this.read) break;  // full: never over what is still to play
        this.ring[this.write] = s[i] / 32768;
        this.write = next;
      }
      this.started = true;
      this.asked = 0;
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
    const left = (this.write - this.read + this.ring.length) % this.ring.length;
    // One request at a time; one that went unanswered (the page was busy) is made again.
    if (this.asked) this.asked = this.asked >= 16 ? 0 : this.asked + 1;
    if (this.started && this.low && left < this.low && !this.asked) {
      this.asked = 1;
      this.port.postMessage({ played: this.played, left, peak: this.peak, underruns: this.underruns });
      this.peak = 0;
    }
    return true;
  }
}
registerProcessor('zv-opl', ZvOplPlayer);
