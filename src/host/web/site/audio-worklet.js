// The AdLib card's output: mono samples at the chip's own rate from a ring buffer that the page
// fills; the browser resamples the context to the device. The worklet asks for samples itself
// when its ring runs low (so the page has no timer of its own and wakes only when there is work),
// and says with each request what it played and how loud.
//
// Browsers render in bursts of quanta: Chromium a few milliseconds' worth at a time, Firefox tens
// of milliseconds at once, then nothing. The ring must hold a whole burst when one begins, and a
// request made at the end of one must be answered before the next: so the low-water mark is the
// largest burst seen lately plus the longest a request lately took to be answered.
const QUANTUM = 128;
const BURST_GAP_MS = 2;  // quanta closer than this in wall time are one burst
const WINDOW = 64;  // bursts and round trips remembered

class ZvOplPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(16384);
    this.read = 0;
    this.write = 0;
    this.played = 0;
    this.peak = 0;
    this.underruns = 0;
    this.started = false;  // the page has begun to fill the ring
    this.most = Infinity;  // the page's latency bound: frames the ring may hold at most
    this.asked = 0;  // render quanta since the last request not yet answered (0: none open)
    this.askedAt = 0;
    this.lastQuantumAt = 0;
    this.burst = 0;  // frames of the burst under way
    this.bursts = [];
    this.trips = [];
    this.mark = null;  // low() as last worked out
    this.port.onmessage = (e) => {
      const s = e.data;  // 16-bit samples; an empty array answers a request with nothing
      if (!(s instanceof Int16Array)) {
        if (s.most) {
          this.most = s.most;
          this.mark = null;
        }
        return;
      }
      for (let i = 0; i < s.length; i++) {
        const next = (this.write + 1) % this.ring.length;
        if (next === this.read) break;  // full: never over what is still to play
        this.ring[this.write] = s[i] / 32768;
        this.write = next;
      }
      if (this.asked) this.remember(this.trips, Date.now() - this.askedAt);
      this.started = true;
      this.asked = 0;
    };
  }
  remember(list, v) {
    list.push(v);
    if (list.length > WINDOW) list.shift();
    this.mark = null;
  }
  // The largest burst (frames) and round trip (ms) lately; before any is measured, 10 ms.
  low() {
    if (this.mark) return this.mark;
    const burst = this.bursts.length ? Math.max(...this.bursts) : 0;
    const trip = this.trips.length ? Math.max(...this.trips) : 0;
    const frames = Math.max(Math.round(0.010 * sampleRate), burst + Math.ceil((trip + 1) * sampleRate / 1000) + QUANTUM);
    // Within the latency bound, and low enough that an answer brings a few quanta.
    this.mark = { burst: Math.max(burst, QUANTUM), trip, frames: Math.min(frames, this.most - 2 * QUANTUM) };
    return this.mark;
  }
  process(inputs, outputs) {
    const now = Date.now();
    if (now - this.lastQuantumAt > BURST_GAP_MS && this.burst) {
      this.remember(this.bursts, this.burst);
      this.burst = 0;
    }
    this.lastQuantumAt = now;
    const out = outputs[0][0];
    this.burst += out.length;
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
    if (this.asked) this.asked = this.asked >= 64 ? 0 : this.asked + 1;
    const low = this.low();
    if (this.started && left < low.frames && !this.asked) {
      this.asked = 1;
      this.askedAt = now;
      this.port.postMessage({ played: this.played, left, peak: this.peak, underruns: this.underruns,
        low: low.frames, burst: low.burst, roundTripMs: low.trip });
      this.peak = 0;
    }
    return true;
  }
}
registerProcessor('zv-opl', ZvOplPlayer);
