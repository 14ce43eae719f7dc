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
  // zv17b has no sound card, nor does zv17 with no-adlib: no audio context, no sound controls.
  const wantSound = program === 'zv17' && !params.has('no-sound') && !params.has('no-adlib') && !scripted;
  const touch = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  const aspect = !params.has('no-aspect');
  document.body.classList.add(program);
  if (touch) document.body.classList.add('touch');

  // What tests and the benchmark read.
  const stats = window.zvStats = {
    framesDrawn: 0, framesRendered: 0, renderMsTotal: 0, startedAt: 0, endedAt: 0, lastDrawAt: 0, firstPictureAt: 0, keyTakenAt: 0, presentedAt: 0, drawnInFrame: false, audioPlayed: 0, audioPeak: 0, audioUnderruns: 0, audioLatencyMs: 0,
    audioStarted: false, audioLowMs: 0, audioAheadMs: 0, audioBurstMs: 0, audioRoundTripMs: 0,
    exports: {}, exitCode: null, scriptErrors: '', console: '', keptSaves: 0, keptErrors: 0, savedOnLeave: 0,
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

  // --- Settings kept in IndexedDB: one store of file name -> bytes, and zv17b's start-up answers.
  // One connection for the page's life: a write when the page is left must go out in that very
  // event, with no open to wait for.
  const ANSWERS = 'zv17b answers';
  let forgetting = false;
  function storeProblem(e) {
    stats.keptErrors++;
    const w = $('store-warning');
    w.textContent = 'This browser did not keep the settings and bookmarks' +
      (e && e.name ? ` (${e.name}${e.name === 'QuotaExceededError' ? ': its storage is full' : ''})` : '') +
      ': they last only until the page is left. (A private window keeps nothing.)';
    w.hidden = false;
  }
  const dbReady = new Promise((resolve, reject) => {
    let r;
    try { r = indexedDB.open('zentravolia17', 1); } catch (e) { reject(e); return; }
    r.onupgradeneeded = () => r.result.createObjectStore('files');
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
  let dbConn = null;
  dbReady.then((d) => { dbConn = d; }, storeProblem);
  function storeOp(d, mode, fn) {
    return new Promise((resolve, reject) => {
      const t = d.transaction('files', mode);
      const req = fn(t.objectStore('files'));
      t.oncomplete = () => resolve(req && req.result);
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error);
      if (t.commit) t.commit();  // at once: the page may be on its way out
    });
  }
  const kept = {
    async load() {
      const out = {};
      try {
        const d = await dbReady;
        for (const name of [...KEPT, ANSWERS]) {
          const v = await storeOp(d, 'readonly', (s) => s.get(name));
          if (v) out[name] = name === ANSWERS ? v : new Uint8Array(v);
        }
      } catch (e) { console.warn('stored settings unavailable:', e); }
      return out;
    },
    save(name, value) {
      if (forgetting) return;
      if (!dbConn) { dbReady.then(() => kept.save(name, value), () => {}); return; }
      let op;
      try { op = storeOp(dbConn, 'readwrite', (s) => s.put(value, name)); } catch (e) { op = Promise.reject(e); }
      op.then(() => { stats.keptSaves++; }, (e) => { console.warn('cannot keep', name, e); storeProblem(e); });
    },
    async forget() { forgetting = true; return storeOp(await dbReady, 'readwrite', (s) => s.clear()); },
  };
  $('forget').onclick = async (e) => {
    e.preventDefault();
    try { await kept.forget(); } catch (err) { console.warn(err); }
    location.reload();
  };

  // What the program would write if it ended now, when the reader may be leaving: its files'
  // writes come through fileChanged as any other.
  function saveOnLeave() {
    if (!running || scripted || forgetting || !Module) return;
    if (Module._zv_web_save_on_leave()) stats.savedOnLeave++;
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') saveOnLeave(); });
  window.addEventListener('pagehide', saveOnLeave);

  // zv17b's three start-up questions (colour, VGA, charset) are asked when it has no complete
  // ZV17B.CFG; it takes the first fitting key for each, in turn. The page follows the keys the
  // same way, keeps the answers, and gives them as the program's letters next time (a charset
  // the letters cannot name, 0 or 5, as its key typed ahead).
  const QUESTIONS = [['mono', 'MmSs'], ['vga', 'VvNn'], ['charset', '012345']];
  const answers = { asking: false, got: {} };
  function lettersGiven(words) {
    const got = {};
    for (const w of words) {
      const c = w[0];
      if ('MmSs'.includes(c)) got.mono = c.toUpperCase();
      else if ('VvNn'.includes(c)) got.vga = c.toUpperCase();
      else if ('1234'.includes(c)) got.charset = c;
    }
    return got;
  }
  function followAnswer(ch) {
    if (!answers.asking) return;
    const q = QUESTIONS.find(([k]) => !(k in answers.got));
    if (q && ch && q[1].includes(ch)) answers.got[q[0]] = ch.toUpperCase();
    if (QUESTIONS.every(([k]) => k in answers.got)) {
      answers.asking = false;
      document.body.classList.remove('asking');
      kept.save(ANSWERS, { ...answers.got });
    }
  }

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
    showNotice(li);
  }
  // A short notice over the page, with the same links.
  let noticeTimer = 0;
  function showNotice(li) {
    const n = $('notice');
    $('notice-text').textContent = 'Saved: ';
    $('notice-text').append(...Array.from(li.childNodes, (c) => c.cloneNode(true)));
    n.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { n.hidden = true; }, 8000);
  }
  $('notice-close').onclick = () => { $('notice').hidden = true; canvas.focus(); };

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
  // The picture at its own size; the canvas shows it stretched as the window does: each picture
  // pixel copied to a whole number of canvas pixels (at least the display's), the browser's
  // smooth scaling then taking that to the display's own pixels, which blends only the pixels
  // that straddle two of the picture's.
  const source = document.createElement('canvas');
  source.width = 640;
  source.height = 400;
  const sctx = source.getContext('2d', { alpha: false });
  window.zvPicture = () => source.toDataURL('image/png');
  const KEYBAR_SIDE = 116, KEYBAR_BELOW = 190, HEADER = 34, HEADER_SIDE = 130;
  function layout() {
    const box = $('screen');
    const dpr = window.devicePixelRatio || 1;
    const W = box.clientWidth, H = box.clientHeight;
    const r = aspect ? (shape.w * shape.ax) / (shape.h * shape.ay) : shape.w / shape.h;
    const fit = (w, h) => (w / h > r ? { w: h * r, h } : { w, h: w / r });
    let p, place;
    if (touch && W > H) {
      // Landscape: the picture fills the height, the keys in the letterbox beside it.
      p = fit(W - 2 * KEYBAR_SIDE, H);
      place = 'side';
    } else if (touch) {
      p = fit(W, H - KEYBAR_BELOW - HEADER);
      place = 'below';
    } else {
      p = fit(W, H);
      place = (W - p.w) / 2 >= HEADER_SIDE ? 'side' : 'top';
    }
    let x = (W - p.w) / 2, y = (H - p.h) / 2;
    if (place === 'below') y = HEADER;
    else if (place === 'top' && H - p.h >= HEADER) y = Math.max(y, HEADER);
    document.body.dataset.layout = place;
    Object.assign(canvas.style, { left: `${x}px`, top: `${y}px`, width: `${p.w}px`, height: `${p.h}px` });
    // Where the keys and the bar go: the letterbox around the picture.
    const st = document.body.style;
    st.setProperty('--picture-left', `${x}px`);
    st.setProperty('--picture-right', `${W - x - p.w}px`);
    st.setProperty('--picture-bottom', `${y + p.h}px`);
    st.setProperty('--header-height', `${document.querySelector('header').offsetHeight}px`);
    // Whole canvas pixels per picture pixel, enough for the display's pixels.
    const kx = Math.max(1, Math.ceil(Math.round(p.w * dpr) / shape.w - 1e-6));
    const ky = Math.max(1, Math.ceil(Math.round(p.h * dpr) / shape.h - 1e-6));
    if (canvas.width !== shape.w * kx || canvas.height !== shape.h * ky) {
      canvas.width = shape.w * kx;
      canvas.height = shape.h * ky;
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(source, 0, 0, canvas.width, canvas.height);
    }
  }
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  function nonBlack(image) {
    const px = new Uint32Array(image.data.buffer);
    for (let i = 0; i < px.length; i++) if (px[i] & 0xFFFFFF) return true;
    return false;
  }
  function draw(f) {
    drawnThisFrame = true;
    requestAnimationFrame(nextFrame);
    if (source.width !== f.w || source.height !== f.h) {
      source.width = f.w;
      source.height = f.h;
    }
    sctx.putImageData(f.image, 0, 0);
    if (shape.w !== f.w || shape.h !== f.h || shape.ax !== f.ax || shape.ay !== f.ay) {
      shape = { w: f.w, h: f.h, ax: f.ax, ay: f.ay };
      layout();
    }
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(source, 0, 0, canvas.width, canvas.height);
    stats.framesDrawn++;
    stats.textMode = !!f.text;
    stats.lastDrawAt = performance.now();
    stats.drawnInFrame = inFrame;
    if (stats.framesDrawn === 1) setTimeout(prepareSound, 0);
    if (stats.framesDrawn === 1) archiveArrivesBehind();  // archive-stream.js
    // The first picture: the first one with anything on it (not the mode set's black screen).
    if (!f.text && !stats.firstPictureAt && nonBlack(f.image)) {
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
  // The help over the screen (on a phone the page does not scroll); its × or ? closes it.
  function showHelp(on) {
    document.body.classList.toggle('help-open', on);
    if (!on) canvas.focus();
  }
  $('help-toggle').onclick = () => showHelp(!document.body.classList.contains('help-open'));
  $('help-close').onclick = () => showHelp(false);

  let shotNumber = 0;
  function screenshot() {
    canvas.toBlob((b) => b && download(`ZV17_${String(shotNumber++).padStart(3, '0')}.PNG`, b), 'image/png');
  }

  let running = false;
  // Only the keys the programs use are kept from the browser: Ctrl and Alt only with F1-F10
  // (bookmarks), Alt and Alt+Shift also with a digit (their stand-ins); the rest (reload, the
  // address bar, find, zoom, Tab, plain F-keys...) stays the browser's.
  function programKey(e) {
    const u = usage[e.code];
    if (u === undefined || e.metaKey) return undefined;
    const fkey = u >= 58 && u <= 67, digit = u >= 30 && u <= 39;
    if (u === 43) return undefined;  // Tab
    if (e.ctrlKey) return fkey && !e.altKey ? u : undefined;
    if (e.altKey) return fkey || digit ? u : undefined;
    if (fkey) return undefined;
    return u;
  }
  function keyMods(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0) | (e.repeat ? 16 : 0);
  }
  function sendKey(u, mods, text) {
    if (!(mods & 6)) followAnswer(text ? String.fromCodePoint(text) : '');
    post(1, u, mods, text);
  }
  window.addEventListener('keydown', (e) => {
    if (!running || scripted) return;
    if (e.target instanceof HTMLInputElement) return;  // the volume slider's own keys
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
    const u = programKey(e);
    if (u === undefined) return;
    e.preventDefault();
    sendKey(u, keyMods(e), [...e.key].length === 1 ? e.key.codePointAt(0) : 0);
  });
  window.addEventListener('keyup', (e) => {
    if (running && !(e.target instanceof HTMLInputElement) && programKey(e) !== undefined) e.preventDefault();
  });

  // --- The mouse: the driver's position follows the pointer over the picture.
  function pointerAt(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * shape.w / r.width);
    const y = Math.floor((e.clientY - r.top) * shape.h / r.height);
    post(2, Math.max(0, Math.min(shape.w - 1, x)), Math.max(0, Math.min(shape.h - 1, y)));
  }
  const buttonOf = (e) => (e.button === 0 ? 0 : e.button === 2 ? 1 : -1);
  // A finger: a tap moves the program's mouse there and clicks; a vertical swipe pages.
  const SWIPE_PX = 40, TAP_PX = 12;
  let finger = null;
  canvas.addEventListener('pointermove', (e) => {
    if (!running || scripted || e.pointerType === 'touch') return;
    pointerAt(e);
  });
  canvas.addEventListener('pointerdown', (e) => {
    canvas.focus();
    if (!running || scripted) return;
    if (e.pointerType === 'touch') {
      e.preventDefault();
      if (!finger) finger = { id: e.pointerId, x: e.clientX, y: e.clientY };
      return;
    }
    if (buttonOf(e) < 0) return;
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    pointerAt(e);
    post(3, buttonOf(e), 1);
  });
  canvas.addEventListener('pointercancel', (e) => { if (finger && finger.id === e.pointerId) finger = null; });
  canvas.addEventListener('pointerup', (e) => {
    if (!running || scripted) return;
    if (e.pointerType === 'touch') {
      e.preventDefault();
      if (!finger || finger.id !== e.pointerId) return;
      const dx = e.clientX - finger.x, dy = e.clientY - finger.y;
      finger = null;
      if (Math.abs(dy) >= SWIPE_PX && Math.abs(dy) > 2 * Math.abs(dx)) {
        sendKey(dy < 0 ? usage.PageDown : usage.PageUp, 0, 0);  // the finger pushes the page up: the next one
      } else if (Math.hypot(dx, dy) <= TAP_PX) {
        pointerAt(e);
        post(3, 0, 1);
        post(3, 0, 0);
      }
      return;
    }
    if (buttonOf(e) < 0) return;
    e.preventDefault();
    pointerAt(e);
    post(3, buttonOf(e), 0);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Sound may start on a user activation: a key, a click, the end of a touch (a finger's
  // pointerdown is none). Tried on each until the context runs.
  for (const type of ['pointerup', 'click', 'keydown', 'touchend']) {
    document.addEventListener(type, () => startSound(), true);
  }

  // --- The keys on the screen for a touch screen: each sends the key as the keyboard would; Alt
  // and Ctrl hold for the next key.
  const keybar = $('keybar');
  const held = { alt: false, ctrl: false };
  function showHeld() {
    for (const b of keybar.querySelectorAll('[data-mod]')) b.classList.toggle('on', held[b.dataset.mod]);
  }
  keybar.addEventListener('pointerdown', (e) => e.preventDefault());  // no focus, no text selection
  keybar.addEventListener('click', (e) => {
    const b = e.target.closest('button');
    if (!b || !running || scripted) return;
    if (b.dataset.mod) {
      held[b.dataset.mod] = !held[b.dataset.mod];
      showHeld();
      return;
    }
    const u = usage[b.dataset.code];
    if (u === undefined) return;
    const ch = b.dataset.char || '';
    sendKey(u, (held.ctrl ? 2 : 0) | (held.alt ? 4 : 0), ch ? ch.codePointAt(0) : 0);
    held.alt = held.ctrl = false;
    showHeld();
  });
  function buildKeybar() {
    const row = (cls, keys) => {
      const div = document.createElement('div');
      div.className = cls;
      for (const [label, code, extra] of keys) {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = label;
        if (code.startsWith('mod:')) b.dataset.mod = code.slice(4);
        else b.dataset.code = code;
        if (extra) b.dataset.char = extra;
        div.appendChild(b);
      }
      keybar.appendChild(div);
    };
    row('keys-move', [['Esc', 'Escape'], ['↑', 'ArrowUp'], ['Enter', 'Enter'], ['←', 'ArrowLeft'], ['↓', 'ArrowDown'],
      ['→', 'ArrowRight'], ['PgUp', 'PageUp'], ['Home', 'Home'], ['Space', 'Space', ' '], ['PgDn', 'PageDown'],
      ['End', 'End']]);
    const f = [['Alt', 'mod:alt'], ['Ctrl', 'mod:ctrl']];
    for (let i = 1; i <= 10; i++) f.push(['F' + i, 'F' + i]);
    row('keys-f', f);
    if (program === 'zv17b') {
      row('keys-answers', [...'MSVN012345'].map((c) => [c, /[0-9]/.test(c) ? 'Digit' + c : 'Key' + c,
        /[0-9]/.test(c) ? c : c.toLowerCase()]));
    }
  }
  if (touch) buildKeybar();

  // --- Sound: a context at the chip's own rate; the browser resamples it to the device.
  const CHIP_RATE = 49716;
  // The worklet asks for more when its ring is down to its low-water mark, which it measures:
  // the browser's largest burst of render quanta plus the longest a request took to be answered.
  // A request is answered with what fills the ring to LATENCY_S together with the context's own
  // processing (baseLatency): the fuller each answer, the fewer the requests (each costs the page
  // a task and two messages). The device's own latency beyond it (outputLatency) is not counted,
  // as the window host does not count its sound server's.
  const LATENCY_S = 0.060, AHEAD_MIN_S = 0.025;
  const audio = { ctx: null, node: null, gain: null, produced: 0, reported: 0, reportedAt: 0, ready: false,
    low: Math.round(0.010 * CHIP_RATE), burst: 128 };
  function aheadS() {
    const c = audio.ctx;
    const latency = c.baseLatency || 0;
    stats.audioLatencyMs = Math.round(latency * 1000);
    stats.audioOutputLatencyMs = Math.round((c.outputLatency || 0) * 1000);
    const ahead = Math.max(AHEAD_MIN_S, LATENCY_S - latency);
    stats.audioAheadMs = Math.round(ahead * 1000);
    return ahead;
  }
  // The context is made once the first picture is up (making one holds the page's thread for tens
  // of milliseconds, which neither the first picture nor the first key should wait for), and
  // stays suspended until a key, click or tap allows sound.
  let soundPrep = null;  // {ac, node: Promise of the wired worklet node} or {error}
  function prepareSound() {
    if (soundPrep || !wantSound) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC || !window.AudioWorkletNode) {
      soundPrep = { error: new Error('this browser has no Web Audio worklets') };
      return;
    }
    try {
      const ac = new AC({ sampleRate: CHIP_RATE, latencyHint: 'interactive' });
      const node = ac.audioWorklet.addModule('audio-worklet.js').then(() => {
        const n = new AudioWorkletNode(ac, 'zv-opl', { numberOfInputs: 0, outputChannelCount: [1] });
        const gain = ac.createGain();
        n.connect(gain).connect(ac.destination);
        audio.gain = gain;
        setVolume();
        // The worklet's request: the module renders what it lacks (the ticks and the card's
        // samples) while the program sleeps on.
        n.port.onmessage = (e) => {
          const m = e.data;
          audio.reported = m.played;
          audio.reportedAt = ac.currentTime;
          audio.low = m.low;
          audio.burst = m.burst;
          stats.audioPlayed = m.played;
          stats.audioPeak = Math.max(stats.audioPeak, m.peak);
          stats.audioUnderruns = m.underruns;
          stats.audioLowMs = Math.round(m.low / CHIP_RATE * 1000);
          stats.audioBurstMs = Math.round(m.burst / CHIP_RATE * 1000);
          stats.audioRoundTripMs = m.roundTripMs;
          const before = audio.produced;
          if (running && audio.ready) Module._zv_web_feed_audio();
          if (audio.produced === before) n.port.postMessage(new Int16Array(0));
        };
        return n;
      });
      node.catch(() => {});  // said when sound is asked for
      soundPrep = { ac, node };
    } catch (e) {
      soundPrep = { error: e };
    }
  }
  let soundStarting = false;
  function soundProblem(text) {
    const h = $('sound-hint');
    h.textContent = text;
    h.hidden = false;
    h.classList.add('problem');
  }
  async function startSound() {
    if (!wantSound || audio.ready || !running) return;
    prepareSound();
    // In the activation's own handler, on every one until the context runs.
    const ac = soundPrep.ac;
    if (ac && ac.state !== 'running') ac.resume().catch(() => {});
    if (soundStarting) return;
    soundStarting = true;  // the worklet is wired once; the context may come to run later
    try {
      if (soundPrep.error) throw soundPrep.error;
      const node = await soundPrep.node;
      if (ac.state === 'running') {
        soundRuns(ac, node);
        return;
      }
      ac.addEventListener('statechange', () => { if (ac.state === 'running') soundRuns(ac, node); });
      // A browser that does not count this as an activation keeps the context suspended.
      setTimeout(() => {
        if (!audio.ready) soundProblem(`No sound yet (the browser keeps the sound ${ac.state}): tap or press a key again`);
      }, 1500);
    } catch (e) {
      soundStarting = false;
      soundProblem('No sound: ' + e.message);
      console.warn('no sound:', e);
    }
  }
  function soundRuns(ac, node) {
    if (audio.ready) return;
    audio.node = node;
    node.port.postMessage({ most: Math.floor((LATENCY_S - (ac.baseLatency || 0)) * CHIP_RATE) });
    // The count of what the worklet played starts now: the context's clock may have run
    // before, with nothing to play.
    Object.assign(audio, { ctx: ac, ready: true, reported: 0, reportedAt: ac.currentTime });
    stats.audioStarted = true;
    $('sound-hint').hidden = true;
    $('sound').hidden = false;
    post(5);
  }
  // Mute and the volume, remembered; neither keeps the keyboard from the magazine.
  const volume = $('volume');
  volume.value = localStorage.getItem('zv17-volume') ?? '100';
  function setVolume() {
    const muted = localStorage.getItem('zv17-muted') === '1';
    if (audio.gain) audio.gain.gain.value = muted ? 0 : Number(volume.value) / 100;
    $('mute').textContent = muted ? 'Unmute' : 'Mute';
  }
  $('mute').onclick = () => {
    localStorage.setItem('zv17-muted', localStorage.getItem('zv17-muted') === '1' ? '0' : '1');
    setVolume();
    $('mute').blur();
    canvas.focus();
  };
  volume.oninput = () => {
    localStorage.setItem('zv17-volume', volume.value);
    if (localStorage.getItem('zv17-muted') === '1') localStorage.setItem('zv17-muted', '0');
    setVolume();
  };
  volume.onchange = () => { volume.blur(); canvas.focus(); };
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
      return performance.now() + Math.max(0, (buffered() - audio.low) / CHIP_RATE * 1000);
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

  // zv17b without a complete ZV17B.CFG asks its questions: the answers kept from last time as
  // its letters (unless the address gives letters), and the page follows the keys that answer.
  function startAnswers(stored) {
    const cfg = stored['ZV17B.CFG'];
    if (cfg && cfg.length >= 268) return [];
    const given = (params.get('args') || '').split(/\s+/).filter(Boolean);
    const keptAnswers = stored[ANSWERS];
    const add = [];
    if (!given.length && keptAnswers) {
      if (keptAnswers.mono) add.push(keptAnswers.mono);
      if (keptAnswers.vga) add.push(keptAnswers.vga);
      if ('1234'.includes(keptAnswers.charset)) add.push(keptAnswers.charset);
    }
    answers.got = lettersGiven([...given, ...add]);
    answers.asking = true;
    document.body.classList.add('asking');
    // A charset the letters cannot give (0, 5) is typed ahead for its question.
    if (add.length && keptAnswers.charset && !('charset' in answers.got)) {
      const c = keptAnswers.charset;
      sendKey(usage['Digit' + c], 0, c.codePointAt(0));
    }
    followAnswer('');  // the letters may have answered everything
    return add;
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
    for (const name of KEPT) if (stored[name]) FS.writeFile(`${DOS}/${name}`, stored[name]);
    if (program === 'zv17b' && !scripted) argv.push(...startAnswers(stored));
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
