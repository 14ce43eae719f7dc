// The page around the magazine: loads ZV17.DAT and the module, turns the URL into the program's
// options, and is the host's other half (zvweb.wasm calls Module.zv): events in, frames to the
// canvas, samples to the audio worklet, settings to IndexedDB, exports out as downloads.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const program = params.get('program') === 'zv17b' ? 'zv17b' : 'zv17';
  const DOS = '/dos';
  const KEPT = ['ZV17.CFG', 'ZV17B.CFG', 'ZV17.KJL'];
  const canvas = $('canvas');
  const ctx = canvas.getContext('2d', { alpha: false });
  const scripted = params.has('script');
  const wantSound = !params.has('no-sound') && !scripted;
  const aspect = !params.has('no-aspect');
  document.body.classList.add(program);

  // What tests and the benchmark read.
  const stats = window.zvStats = {
    framesDrawn: 0, framesRendered: 0, renderMsTotal: 0, startedAt: 0, endedAt: 0, lastDrawAt: 0, firstPictureAt: 0, keyTakenAt: 0, presentedAt: 0, drawnInFrame: false, audioPlayed: 0, audioPeak: 0, audioUnderruns: 0, audioLatencyMs: 0,
    audioStarted: false, exports: {}, exitCode: null, scriptErrors: '', console: '',
  };

  function setState(s) { document.body.dataset.state = s; }

  function fail(title, text) {
    setState('failed');
    $('loading').hidden = true;
    $('message').hidden = false;
    $('message-title').textContent = title;
    $('message-text').textContent = text || '';
    $('restart').hidden = false;
  }

  $('restart').onclick = () => location.reload();

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the magazine', 'It has no WebAssembly. Any current browser has.');
    return;
  }

  // --- The program's command line from the URL, option by option (nothing else gets through).
  function commandLine() {
    const a = [program, '--dir', DOS];
    const flags = ['no-adlib', 'no-mouse', 'no-vesa', 'no-sound', 'no-aspect'];
    if (program === 'zv17b') flags.push('mono-adapter');
    for (const f of flags) if (params.has(f)) a.push('--' + f);
    for (const v of ['seed', 'heap', 'granularity']) {
      const s = params.get(v);
      if (s !== null) {
        if (!/^[0-9]{1,10}$/.test(s)) throw new Error(`${v} takes a number`);
        a.push('--' + v, s);
      }
    }
    if (scripted) a.push('--script', '/script.txt');
    const args = params.get('args');
    if (args && program === 'zv17b') {
      for (const w of args.split(/\s+/).filter(Boolean)) {
        if (!/^[A-Za-z0-9]{1,8}$/.test(w)) throw new Error('args are the program\'s letters and digits');
        a.push(w);
      }
    }
    return a;
  }

  // --- Settings kept in IndexedDB: one store of file name -> bytes.
  function db() {
    return new Promise((resolve, reject) => {
      const r = indexedDB.open('zentravolia17', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('files');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  async function storeOp(mode, fn) {
    const d = await db();
    return new Promise((resolve, reject) => {
      const t = d.transaction('files', mode);
      const req = fn(t.objectStore('files'));
      t.oncomplete = () => { d.close(); resolve(req && req.result); };
      t.onerror = () => { d.close(); reject(t.error); };
    });
  }
  const kept = {
    async load() {
      const out = {};
      try {
        for (const name of KEPT) {
          const v = await storeOp('readonly', (s) => s.get(name));
          if (v) out[name] = new Uint8Array(v);
        }
      } catch (e) { console.warn('stored settings unavailable:', e); }
      return out;
    },
    save(name, bytes) {
      storeOp('readwrite', (s) => s.put(bytes, name)).catch((e) => console.warn('cannot keep', name, e));
    },
    forget() { return storeOp('readwrite', (s) => s.clear()); },
  };
  $('forget').onclick = async (e) => {
    e.preventDefault();
    try { await kept.forget(); } catch (err) { console.warn(err); }
    location.reload();
  };

  // --- Exports as downloads: the bytes the program wrote, and the same text as UTF-8.
  const zoz2 = [];
  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }
  function offerExport(name, bytes) {
    stats.exports[name] = Array.from(bytes);
    $('files').hidden = false;
    let li = document.querySelector(`li[data-name="${name}"]`);
    if (!li) {
      li = document.createElement('li');
      li.dataset.name = name;
      $('exports').appendChild(li);
    }
    li.textContent = '';
    const raw = document.createElement('a');
    raw.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    raw.download = name;
    raw.className = 'export-raw';
    raw.textContent = name;
    const utf8 = document.createElement('a');
    const text = Array.from(bytes, (b) => zoz2[b] ?? '?').join('');
    utf8.href = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }));
    utf8.download = name.replace(/\.TXT$/, '.UTF8.TXT');
    utf8.className = 'export-utf8';
    utf8.textContent = 'download as UTF-8';
    li.append(raw, ` (${bytes.length} bytes, ZOZ-2) · `, utf8);
  }

  function fileChanged(FS, path) {
    if (!path || !path.startsWith(DOS + '/')) return;
    const name = path.slice(DOS.length + 1);
    const isKept = KEPT.includes(name);
    const isExport = /^ZV17#[0-9]{1,3}\.TXT$/.test(name);
    if (!isKept && !isExport) return;
    let bytes;
    try { bytes = FS.readFile(path); } catch (e) { return; }  // renamed away or removed
    if (isKept) kept.save(name, bytes);
    else offerExport(name, bytes);
  }

  // --- The canvas: a new picture goes on it at once, so that it shows in the very next animation
  // frame. Once one has gone on it, the PC's next change waits for that frame to pass, and the
  // next animation frame then asks the module for the picture of that moment (at most one
  // picture a frame, and always the newest).
  let pending = null;  // a picture the program's end showed in a frame already drawn
  let drawnThisFrame = false;
  let frameWanted = false;  // the PC's picture changed in a frame already drawn
  let shape = { w: 640, h: 400, ax: 5, ay: 6 };
  let imageData = null;  // the picture's pixels, copied straight out of the module's memory
  function layout() {
    const box = $('screen');
    const dpr = window.devicePixelRatio || 1;
    const baseW = shape.w;
    const baseH = aspect ? Math.round(shape.h * shape.ay / shape.ax) : shape.h;
    const availW = box.clientWidth * dpr, availH = box.clientHeight * dpr;
    let s = Math.min(availW / baseW, availH / baseH);
    if (s >= 1) s = Math.floor(s);  // whole device pixels per picture pixel where it fits
    canvas.style.width = `${baseW * s / dpr}px`;
    canvas.style.height = `${baseH * s / dpr}px`;
  }
  window.addEventListener('resize', layout);
  function draw(f) {
    drawnThisFrame = true;
    requestAnimationFrame(nextFrame);
    if (canvas.width !== f.w || canvas.height !== f.h) {
      canvas.width = f.w;
      canvas.height = f.h;
    }
    if (shape.w !== f.w || shape.h !== f.h || shape.ax !== f.ax || shape.ay !== f.ay) {
      shape = { w: f.w, h: f.h, ax: f.ax, ay: f.ay };
      layout();
    }
    ctx.putImageData(f.image, 0, 0);
    stats.framesDrawn++;
    stats.textMode = !!f.text;
    stats.lastDrawAt = performance.now();
    stats.drawnInFrame = inFrame;
    if (stats.framesDrawn === 1) setTimeout(prepareSound, 0);
    if (stats.framesDrawn === 1) archiveArrivesBehind();  // archive-stream.js
    if (!f.text && !stats.firstPictureAt) {
      stats.firstPictureAt = stats.lastDrawAt;
      performance.mark('zv-first-picture');
    }
  }
  // Whether a drawing is part of an animation frame's update (the figures say which frame shows
  // a key's picture): from the frame's callbacks to the task after it.
  let inFrame = false;
  const frameEnd = new MessageChannel();
  frameEnd.port1.onmessage = () => { inFrame = false; };
  function frameBegins() {
    if (inFrame) return;
    inFrame = true;
    frameEnd.port2.postMessage(0);
  }
  // The display's frame period, from the animation frames' start times (the shortest of the
  // last few: a frame the page missed is not the display's period, nor is the gap after a time
  // it asked for none).
  let lastFrameAt = 0, frameGaps = [];
  function frameInterval(at) {
    if (at > lastFrameAt) {
      if (lastFrameAt && at - lastFrameAt < 50) frameGaps.push(at - lastFrameAt);
      if (frameGaps.length > 8) frameGaps.shift();
      lastFrameAt = at;
    }
    const gap = frameGaps.length ? Math.min(...frameGaps) : 1000 / 60;
    return Math.max(4, Math.min(50, gap));
  }
  function nextFrame(at) {
    frameInterval(at);
    drawnThisFrame = false;
    frameBegins();
    const f = pending;
    pending = null;
    if (f) draw(f);
    if (frameWanted) {
      frameWanted = false;
      if (running) Module._zv_web_show_frame();  // the program is asleep: its picture as it stands
    }
  }

  // --- Keys: KeyboardEvent.code as the USB HID usage the shared key table speaks.
  const usage = { Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54,
    Period: 55, Slash: 56, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
    ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumpadEnter: 88 };
  for (let i = 0; i < 26; i++) usage['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; i++) usage['Digit' + i] = 29 + i;
  usage.Digit0 = 39;
  for (let i = 1; i <= 10; i++) usage['F' + i] = 57 + i;

  const events = [];
  let wake = null;
  const SHORT_WAIT_MS = 20;
  function post(type, a = 0, b = 0, c = 0) {
    events.push([type, a, b, c]);
    host.wakeUp();
  }

  async function toggleFullscreen() {
    try {
      if (document.fullscreenElement) await document.exitFullscreen();
      else await $('screen').requestFullscreen({ navigationUI: 'hide' });
    } catch (e) { console.warn('full screen refused:', e.message); }
  }
  document.addEventListener('fullscreenchange', () => {
    layout();
    const kb = navigator.keyboard;
    if (kb && kb.lock) {
      if (document.fullscreenElement) kb.lock().catch(() => {});
      else kb.unlock();
    }
  });
  $('fullscreen').onclick = toggleFullscreen;
  $('help-toggle').onclick = () => $('help').scrollIntoView({ behavior: 'smooth' });

  let shotNumber = 0;
  function screenshot() {
    canvas.toBlob((b) => b && download(`ZV17_${String(shotNumber++).padStart(3, '0')}.PNG`, b), 'image/png');
  }

  let running = false;
  window.addEventListener('keydown', (e) => {
    if (!running || scripted) return;
    startSound();
    if (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'))) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (e.code === 'F12') {
      e.preventDefault();
      if (!e.repeat) screenshot();
      return;
    }
    const u = usage[e.code];
    if (u === undefined) return;
    e.preventDefault();
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0) | (e.repeat ? 16 : 0);
    const text = [...e.key].length === 1 ? e.key.codePointAt(0) : 0;
    post(1, u, mods, text);
  });
  window.addEventListener('keyup', (e) => { if (running && usage[e.code] !== undefined) e.preventDefault(); });

  // --- The mouse: the driver's position follows the pointer over the picture.
  function pointerAt(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
    const y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
    post(2, Math.max(0, Math.min(canvas.width - 1, x)), Math.max(0, Math.min(canvas.height - 1, y)));
  }
  const buttonOf = (e) => (e.button === 0 ? 0 : e.button === 2 ? 1 : -1);
  canvas.addEventListener('pointermove', (e) => { if (running && !scripted) pointerAt(e); });
  canvas.addEventListener('pointerdown', (e) => {
    startSound();
    canvas.focus();
    if (!running || scripted || buttonOf(e) < 0) return;
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    pointerAt(e);
    post(3, buttonOf(e), 1);
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!running || scripted || buttonOf(e) < 0) return;
    e.preventDefault();
    pointerAt(e);
    post(3, buttonOf(e), 0);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('pointerdown', () => startSound());

  // --- Sound: a context at the chip's own rate; the browser resamples it to the device.
  const CHIP_RATE = 49716;
  // The worklet asks for more when LOW_S are left; a request is answered with what fills it to
  // what may be ahead: 50 ms in all with the context's own processing (baseLatency). The
  // device's own latency beyond it (outputLatency) is not counted, as the window host does not
  // count its sound server's; and never so little ahead that the page's thread could not keep up.
  const LOW_S = 0.010, LATENCY_S = 0.050, AHEAD_MIN_S = 0.025, AHEAD_MAX_S = 0.040;
  const audio = { ctx: null, node: null, gain: null, produced: 0, reported: 0, reportedAt: 0, ready: false };
  function aheadS() {
    const c = audio.ctx;
    const latency = c.baseLatency || 0;
    stats.audioLatencyMs = Math.round(latency * 1000);
    stats.audioOutputLatencyMs = Math.round((c.outputLatency || 0) * 1000);
    return Math.min(AHEAD_MAX_S, Math.max(AHEAD_MIN_S, LATENCY_S - latency));
  }
  let soundStarting = false;
  // The context is made once the first picture is up (making one holds the page's thread for tens
  // of milliseconds, which neither the first picture nor the first key should wait for), and
  // stays suspended until a key or click allows sound.
  let soundPrep = null;  // {ac, node: Promise of the worklet node}
  function prepareSound() {
    if (soundPrep) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!wantSound || !AC || !window.AudioWorkletNode) return;
    try {
      const ac = new AC({ sampleRate: CHIP_RATE, latencyHint: 'interactive' });
      const node = ac.audioWorklet.addModule('audio-worklet.js')
        .then(() => new AudioWorkletNode(ac, 'zv-opl', { numberOfInputs: 0, outputChannelCount: [1] }));
      node.catch(() => {});  // said when sound is asked for
      soundPrep = { ac, node };
    } catch (e) {
      soundPrep = { error: e };
    }
  }
  async function startSound() {
    if (!wantSound || soundStarting || !running) return;
    soundStarting = true;
    prepareSound();
    if (!soundPrep) {
      $('sound-hint').textContent = 'No sound: this browser has no Web Audio worklets';
      return;
    }
    try {
      if (soundPrep.error) throw soundPrep.error;
      const ac = soundPrep.ac;
      const resumed = ac.state !== 'running' ? ac.resume() : null;  // in the key's or click's own handler
      const node = await soundPrep.node;
      const gain = ac.createGain();
      gain.gain.value = localStorage.getItem('zv17-muted') === '1' ? 0 : 1;
      node.connect(gain).connect(ac.destination);
      // The worklet's request: the module renders what it lacks (the ticks and the card's
      // samples) while the program sleeps on.
      node.port.onmessage = (e) => {
        audio.reported = e.data.played;
        audio.reportedAt = ac.currentTime;
        stats.audioPlayed = e.data.played;
        stats.audioPeak = Math.max(stats.audioPeak, e.data.peak);
        stats.audioUnderruns = e.data.underruns;
        const before = audio.produced;
        if (running) Module._zv_web_feed_audio();
        if (audio.produced === before) node.port.postMessage(new Int16Array(0));
      };
      await resumed;
      node.port.postMessage({ low: Math.round(LOW_S * CHIP_RATE) });
      // The count of what the worklet played starts now: the context's clock may have run
      // before, with nothing to play.
      Object.assign(audio, { ctx: ac, node, gain, ready: true, reported: 0, reportedAt: ac.currentTime });
      stats.audioStarted = true;
      $('sound-hint').hidden = true;
      $('mute').hidden = false;
      showMute();
      post(5);
    } catch (e) {
      $('sound-hint').textContent = 'No sound: ' + e.message;
      console.warn('no sound:', e);
    }
  }
  function showMute() { $('mute').textContent = audio.gain && audio.gain.gain.value === 0 ? 'Unmute' : 'Mute'; }
  $('mute').onclick = () => {
    if (!audio.gain) return;
    const muted = audio.gain.gain.value !== 0;
    audio.gain.gain.value = muted ? 0 : 1;
    localStorage.setItem('zv17-muted', muted ? '1' : '0');
    showMute();
  };
  function buffered() {
    if (!audio.ready) return 0;
    const played = audio.reported + Math.max(0, audio.ctx.currentTime - audio.reportedAt) * CHIP_RATE;
    return Math.max(0, audio.produced - played);
  }

  // --- The host object the module calls.
  const host = {
    zoz2,
    // Resolves with 0, or with the time (performance.now()) the wait was due to end if it ended
    // before that in an animation frame: the module's clock then stands there until the page's
    // catches up.
    wait(ms) {
      if (events.length) return Promise.resolve(0);
      return new Promise((resolve) => {
        // Rounded up: a timer's delay counts whole milliseconds, and one that woke the program
        // short of its deadline would only make it wait again.
        const t = setTimeout(() => { wake = null; resolve(0); }, Math.ceil(ms));
        let early = 0;
        wake = () => { clearTimeout(t); resolve(early); };
        // A short wait (a retrace) ends in the last animation frame before it is due: what the
        // program then draws goes on the canvas in that very frame, not in the one after the
        // timer (the display's 60 Hz against the card's 70 Hz retrace otherwise cost a frame
        // after most keys).
        if (ms < SHORT_WAIT_MS) {
          const due = performance.now() + ms, mine = wake;
          const frame = (at) => {
            if (wake !== mine) return;
            frameBegins();
            const interval = frameInterval(at);
            if (performance.now() >= due) host.wakeUp();
            else if (at + interval > due) { early = due; host.wakeUp(); }
            else requestAnimationFrame(frame);
          };
          requestAnimationFrame(frame);
        }
      });
    },
    wakeUp() { if (wake) { const w = wake; wake = null; w(); } },
    nextEvent(at) {
      const e = events.shift();
      if (!e) return 0;
      if (e[0] === 1) stats.keyTakenAt = performance.now();
      const heap = Module.HEAP32;
      heap[at] = e[1]; heap[at + 1] = e[2]; heap[at + 2] = e[3];
      return e[0];
    },
    present(ptr, w, h, ax, ay, text, renderMs) {
      stats.framesRendered++;
      stats.presentedAt = performance.now();
      stats.renderMsTotal += renderMs;
      if (!imageData || imageData.width !== w || imageData.height !== h) imageData = new ImageData(w, h);
      imageData.data.set(Module.HEAPU8.subarray(ptr, ptr + w * h * 4));
      const f = { w, h, ax, ay, text, image: imageData };
      if (drawnThisFrame) pending = f;
      else draw(f);
    },
    // May a new picture go on the canvas now? If not, the next animation frame asks for it.
    mayDraw() {
      if (!drawnThisFrame) return 1;
      frameWanted = true;
      return 0;
    },
    audioWanted() {
      if (!audio.ready) return 0;
      const want = Math.round(aheadS() * CHIP_RATE - buffered());
      return want >= 256 ? want : 0;
    },
    audioPush(at, n) {
      const s = Module.HEAP16.slice(at, at + n);  // the worklet makes them floats, off this thread
      audio.node.port.postMessage(s, [s.buffer]);
      audio.produced += n;
    },
    // When the worklet will ask next: a program polling then tops it up itself.
    audioNextMs() {
      if (!audio.ready) return Infinity;
      return performance.now() + Math.max(0, (buffered() / CHIP_RATE - LOW_S) * 1000);
    },
    console(text) { stats.console += text; },
    // Reads of ZV17.DAT (archive-stream.js): whether one must wait, the wait, the members' places.
    bytesMissing(stream, position, count) { return archive ? archive.missing(stream, position, count) : 0; },
    awaitBytes(stream, position, count) { return archive.wait(position, count); },
    archiveMembers(extents) {
      archive.members = [];
      for (let i = 0; i + 1 < extents.length; i += 2) archive.members.push([extents[i], extents[i + 1]]);
    },
    failed(kind, text) {
      running = false;
      fail(kind === 'archive' ? 'The magazine cannot start' : 'The page cannot start the program', text);
    },
    exited(code, endedByHost, errors) {
      running = false;
      stats.exitCode = code;
      stats.endedAt = performance.now();
      stats.scriptErrors = errors;
      if (soundPrep && soundPrep.ac) soundPrep.ac.close();
      if (scripted) {
        setState('script-done');
        return;
      }
      setState('exited');
      $('message').hidden = false;
      $('message-title').textContent = `${program} has ended`;
      $('message-text').textContent = stats.console.replace(/\r/g, '');
      $('restart').hidden = false;
    },
  };
  let Module = null;

  // --- Start: the archive's directory (archive-stream.js: the members follow as the program opens
  // them, the rest streams in behind), the stored settings, the module; then main.
  let archive = null;
  function openArchive() {
    return ZvArchiveStream.open('ZV17.DAT', {
      onProgress(got, total) {
        stats.archiveReceived = got;
        stats.archiveTotal = total;
        $('progress').max = total || 1;
        $('progress').value = got;
        $('loading-text').textContent = `Loading ZV17.DAT… ${Math.round(got / 1024)} of ${Math.round(total / 1024)} KB`;
      },
      onFail(text) {
        running = false;
        fail('The magazine cannot start', text);
      },
    });
  }
  // Once the first picture is up, the rest of the archive comes behind it; once all of it is here,
  // the site and the archive are kept for the next visit without a network (offline.js).
  let behind = false;
  function archiveArrivesBehind() {
    if (!archive || behind) return;
    behind = true;
    archive.fillRest();
    if (window.ZvOffline) archive.complete.then((bytes) => ZvOffline.keep(bytes));
  }

  async function fetchScript() {
    const name = params.get('script');
    // Only a plain file name beside the page, never a path or an address.
    if (!/^[A-Za-z0-9_-]{1,64}(\.txt)?$/.test(name)) throw new Error('script= takes a file name of letters, digits, - and _');
    const r = await fetch('scripts/' + name + (name.endsWith('.txt') ? '' : '.txt'));
    if (!r.ok) throw new Error(`script ${name} could not be fetched (${r.status})`);
    return new Uint8Array(await r.arrayBuffer());
  }

  async function start() {
    let argv;
    try { argv = commandLine(); } catch (e) { fail('Wrong address', e.message); return; }
    let script, stored, mod;
    try {
      [archive, script, stored, mod] = await Promise.all([
        openArchive(),
        scripted ? fetchScript() : null,
        kept.load(),
        ZvModule({
          zv: host,
          noInitialRun: true,
          print: (t) => console.log(t),
          printErr: (t) => console.warn(t),
          onAbort: (what) => fail('The program stopped with an error', String(what)),
        }),
      ]);
    } catch (e) {
      fail('The magazine cannot start', e.message);
      return;
    }
    Module = mod;
    const FS = mod.FS;
    FS.mkdir(DOS);
    archive.install(FS, DOS + '/ZV17.DAT');
    for (const [name, bytes] of Object.entries(stored)) FS.writeFile(`${DOS}/${name}`, bytes);
    if (script) FS.writeFile('/script.txt', script);
    // Settings are renamed over the old file when saved; exports are written and closed.
    const rename = FS.rename, close = FS.close;
    FS.rename = (from, to) => { rename(from, to); fileChanged(FS, to); };
    FS.close = (stream) => {
      const path = stream.path, written = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      close(stream);
      if (written) fileChanged(FS, path);
    };
    $('loading').hidden = true;
    setState('running');
    running = true;
    if (wantSound) $('sound-hint').hidden = false;
    layout();
    canvas.focus();
    stats.startedAt = performance.now();
    setTimeout(archiveArrivesBehind, 3000);  // a program that shows no picture soon
    mod.callMain(argv.slice(0));
  }
  start();
})();
