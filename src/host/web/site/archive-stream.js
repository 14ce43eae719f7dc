// ZV17.DAT as it arrives: the program starts on the first bytes (the directory), each member is
// fetched by a byte range when the program first reads it, and the rest streams in behind. A read
// of bytes not yet here suspends the program until they are (the module asks bytesMissing, then
// awaits awaitBytes). A server that ignores ranges sends the whole file, which is read as it comes.
'use strict';
window.ZvArchiveStream = (() => {
  const FIRST = 4096;         // the first request: the header and the whole directory (at most 2117 bytes)
  const CHUNK = 128 * 1024;   // the rest, in steps that never keep a member's request waiting long
  const RETRIES = 2;
  // Past the HTTP cache: it lets one request at a time write a file's entry, so a member's range
  // would wait behind the one streaming the rest (the service worker keeps the file instead).
  const CACHE = 'no-store';

  class Incomplete extends Error {}

  // Byte ranges [start, end) that have arrived, merged, in order.
  class Ranges {
    constructor() { this.list = []; }
    add(s, e) {
      if (e <= s) return;
      const out = [];
      let placed = false;
      for (const [a, b] of this.list) {
        if (b < s) out.push([a, b]);
        else if (a > e) {
          if (!placed) { out.push([s, e]); placed = true; }
          out.push([a, b]);
        } else { s = Math.min(s, a); e = Math.max(e, b); }
      }
      if (!placed) out.push([s, e]);
      this.list = out;
    }
    has(s, e) { return e <= s || this.list.some(([a, b]) => a <= s && e <= b); }
    // The gaps of [s, e).
    gaps(s, e) {
      const out = [];
      for (const [a, b] of this.list) {
        if (b <= s) continue;
        if (a >= e) break;
        if (a > s) out.push([s, a]);
        s = Math.max(s, b);
      }
      if (s < e) out.push([s, e]);
      return out;
    }
    get count() { return this.list.reduce((n, [a, b]) => n + b - a, 0); }
  }

  function parseContentRange(h) {
    const m = /^bytes (?:(\d+)-(\d+)|\*)\/(\d+)$/.exec((h || '').trim());
    return m ? { first: m[1] === undefined ? null : Number(m[1]), last: m[2] === undefined ? null : Number(m[2]), total: Number(m[3]) } : null;
  }

  const pause = () => new Promise((res) => setTimeout(res, 0));

  class Stream {
    constructor(url, onProgress, onFail) {
      this.url = url;
      this.onProgress = onProgress || (() => {});
      this.onFail = onFail || (() => {});
      this.total = 0;
      this.bytes = new Uint8Array(0);
      this.have = new Ranges();
      this.members = [];   // [offset, length] of each directory entry
      this.waiters = [];   // {s, e, resolve}
      this.inflight = [];  // {s, e, done} of the requests under way
      this.onDemand = 0;   // how many of them a read is waiting for
      this.failed = null;
      this.path = null;
      this.complete = new Promise((resolve) => { this.completed = resolve; });
      this.fillStarted = false;
    }

    // --- Arrival.
    put(at, chunk) {
      this.bytes.set(chunk, at);
      this.have.add(at, at + chunk.length);
      this.waiters = this.waiters.filter((w) => {
        if (!this.have.has(w.s, w.e)) return true;
        w.resolve();
        return false;
      });
      this.onProgress(this.have.count, this.total);
      if (this.have.has(0, this.total)) this.completed(this.bytes);
    }
    fail(message) {
      if (this.failed) return;
      this.failed = message;
      this.onFail(message);  // the reads waiting stay suspended: the page says why
    }

    // Reads a response's body into place from `at`; `want` is the count it must hold.
    async readBody(r, at, want) {
      const reader = r.body.getReader();
      let got = 0;
      for (;;) {
        let part;
        try {
          part = await reader.read();
        } catch (e) {  // the connection broke off (worth another try)
          if (want === null || got >= want) throw e;
          throw new Error(`ZV17.DAT arrived incomplete: ${got} of the ${want} bytes the server announced` +
            (at ? ` from byte ${at}` : '') + ` (${e.message}).`);
        }
        const { done, value } = part;
        if (done) break;
        const room = Math.min(value.length, this.total - at - got);
        if (room > 0) this.put(at + got, room === value.length ? value : value.subarray(0, room));
        got += value.length;
      }
      if (want !== null && got !== want) {
        throw new Incomplete(`ZV17.DAT arrived incomplete: ${got} of the ${want} bytes the server announced` +
          (at ? ` from byte ${at}` : '') + '.');
      }
    }

    // One request for [s, e), retried on a network error; a short answer is final. One in the
    // background gives way to a member a read waits for: it stops, keeping what it got, and the
    // background goes on from there afterwards.
    async fetchRange(s, e, priority) {
      const job = { s, e, background: priority === 'low', stop: new AbortController() };
      job.done = (async () => {
        for (let attempt = 0; ; attempt++) {
          try {
            const r = await fetch(this.url, { headers: { Range: `bytes=${s}-${e - 1}` }, priority, cache: CACHE,
              signal: job.stop.signal });
            if (r.status === 200) {  // ranges ignored after all: the whole file
              await this.readBody(r, 0, this.total);
              return;
            }
            const cr = parseContentRange(r.headers.get('Content-Range'));
            if (r.status !== 206 || !cr || cr.first !== s || cr.total !== this.total) {
              throw new Incomplete(`ZV17.DAT changed on the server or was refused (${r.status} ${r.statusText}).`);
            }
            await this.readBody(r, s, cr.last - cr.first + 1);
            if (cr.last + 1 < e) throw new Incomplete(`ZV17.DAT arrived incomplete: the server sent bytes ${s}-${cr.last} of ${s}-${e - 1}.`);
            return;
          } catch (err) {
            if (job.stop.signal.aborted) return;
            if (err instanceof Incomplete || attempt >= RETRIES) throw err;
            await new Promise((res) => setTimeout(res, 300 * (attempt + 1)));
          }
        }
      })();
      this.inflight.push(job);
      try {
        await job.done;
      } catch (err) {
        const message = err.message.startsWith('ZV17.DAT') ? err.message : 'ZV17.DAT could not be fetched: ' + err.message;
        // Only a read that cannot get its bytes ends the magazine; the background just stops
        // (a read that needs what it missed asks for it again).
        if (job.background) this.fillStopped = message;
        else this.fail(message);
      } finally {
        this.inflight = this.inflight.filter((j) => j !== job);
      }
    }

    // The first answer: a range when the server gives them, else the whole file as it streams.
    async open() {
      let r;
      try {
        r = await fetch(this.url, { headers: { Range: `bytes=0-${FIRST - 1}` }, cache: CACHE });
      } catch (e) {
        throw new Error('ZV17.DAT could not be fetched: ' + e.message);
      }
      if (r.status === 416) {  // an empty file
        this.total = 0;
        this.completed(this.bytes);
        return this;
      }
      if (!r.ok) throw new Error(`ZV17.DAT could not be fetched: the server answered ${r.status} ${r.statusText}`);
      const cr = r.status === 206 ? parseContentRange(r.headers.get('Content-Range')) : null;
      if (cr && cr.first === 0) {
        this.ranges = true;
        this.total = cr.total;
        this.bytes = new Uint8Array(this.total);
        await this.readBody(r, 0, cr.last + 1).catch((e) => { throw new Error(e.message); });
        return this;
      }
      // The whole file in one answer: the program starts once its first bytes are here.
      this.ranges = false;
      const length = r.headers.get('Content-Length');
      if (length === null || r.headers.get('Content-Encoding')) {
        // No size to lay out the file by: all of it, then start.
        const all = new Uint8Array(await r.arrayBuffer());
        this.total = all.length;
        this.bytes = new Uint8Array(this.total);
        this.put(0, all);
        return this;
      }
      this.total = Number(length);
      this.bytes = new Uint8Array(this.total);
      const body = this.readBody(r, 0, this.total).catch((e) => this.fail(e.message));
      this.fillStarted = true;
      await Promise.race([body, new Promise((res) => this.waiters.push({ s: 0, e: Math.min(FIRST, this.total), resolve: res }))]);
      if (this.failed) throw new Error(this.failed);
      return this;
    }

    // --- The file the program reads: a MEMFS file whose bytes are this stream's buffer.
    install(FS, path) {
      FS.writeFile(path, new Uint8Array(0));
      const node = FS.lookupPath(path).node;
      node.contents = this.bytes;
      node.usedBytes = this.total;
      this.path = path;
    }

    // The hooks the module calls before each read (stream: the FS stream read from).
    missing(stream, position, count) {
      if (!stream || stream.path !== this.path) return 0;
      return this.have.has(position, Math.min(position + count, this.total)) ? 0 : 1;
    }
    wait(position, count) {
      const s = position, e = Math.min(position + count, this.total);
      return new Promise((resolve) => {
        if (this.have.has(s, e)) { resolve(); return; }
        this.waiters.push({ s, e, resolve });
        if (!this.ranges) return;  // the one answer brings it
        // The whole member the read falls in: it is read on to its end.
        let end = e;
        for (const [off, len] of this.members) if (off <= s && s < off + len) end = Math.max(end, off + len);
        for (let [a, b] of this.have.gaps(s, end)) {
          for (const j of this.inflight) {
            if (!j.background && j.s <= a && a < j.e) a = j.e;  // already on its way
          }
          if (a >= b) continue;
          // (Not through a service worker: Chromium then counts an aborted fetch as the worker's
          // work for a long time, and a new build's worker waits for it to take over.)
          if (!(navigator.serviceWorker && navigator.serviceWorker.controller)) {
            for (const j of this.inflight) if (j.background) j.stop.abort();
          }
          this.onDemand++;
          this.fetchRange(a, b, 'high').finally(() => { this.onDemand--; });
        }
      });
    }

    // Until one of the requests under way has ended.
    oneSettles() {
      return this.inflight.length ? Promise.race(this.inflight.map((j) => j.done.catch(() => {}))) : pause();
    }

    // The rest of the file, front to back, while no read is waiting for a member.
    async fillRest() {
      if (this.fillStarted || !this.ranges) return;
      this.fillStarted = true;
      while (!this.failed && !this.fillStopped) {
        const gap = this.have.gaps(0, this.total).find(([a]) => !this.inflight.some((j) => j.s <= a && a < j.e));
        if (!gap) {
          if (!this.inflight.length) return;
          await this.oneSettles();
          continue;
        }
        while (this.onDemand > 0 && !this.failed) await this.oneSettles();
        await this.fetchRange(gap[0], Math.min(gap[1], gap[0] + CHUNK), 'low');
      }
    }
  }

  const opened = {};
  const api = {
    // Resolves once the directory is here; rejects with the page's message when there is no archive.
    // The first call for a file starts its request; a later one gets the same stream.
    open(url, { onProgress, onFail } = {}) {
      if (!opened[url]) {
        const stream = new Stream(url);
        opened[url] = { stream, ready: stream.open() };
        opened[url].ready.catch(() => {});  // said when the page asks for it
      }
      const { stream, ready } = opened[url];
      if (onProgress) stream.onProgress = onProgress;
      if (onFail) {
        stream.onFail = onFail;
        if (stream.failed) onFail(stream.failed);
      }
      return ready;
    },
  };
  api.open('ZV17.DAT');  // while the module's code is still loading
  return api;
})();
