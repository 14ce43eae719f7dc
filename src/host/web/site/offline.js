// After a visit that brought the whole archive, the site is kept for visits without a network and
// can be installed (sw.js, manifest.webmanifest). Browsers give service workers only to secure
// pages: https, or http on this machine's own address.
'use strict';
window.ZvOffline = (() => {
  const status = window.zvOffline = { registered: false, archiveKept: false, error: '' };
  async function keep(bytes) {
    // Only now: the browser fetches the manifest's icons at once, which would slow the first picture.
    if (!document.querySelector('link[rel=manifest]')) {
      const link = document.createElement('link');
      link.rel = 'manifest';
      link.href = 'manifest.webmanifest';
      document.head.appendChild(link);
    }
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    try {
      navigator.serviceWorker.addEventListener('message', (e) => {
        if (e.data && 'archiveKept' in e.data) status.archiveKept = e.data.archiveKept;
      });
      navigator.serviceWorker.startMessages();
      // A new build's worker takes over with an empty cache: it gets the archive too.
      const give = (worker) => {
        if (!worker) return;
        const copy = bytes.slice().buffer;
        worker.postMessage({ archive: copy }, [copy]);
      };
      navigator.serviceWorker.addEventListener('controllerchange', () => give(navigator.serviceWorker.controller));
      const reg = await navigator.serviceWorker.register('sw.js');
      status.registered = true;
      reg.update().catch(() => {});  // a new build shows on this visit's next load, not the one after
      give((await navigator.serviceWorker.ready).active);
    } catch (e) {
      status.error = e.message;
      console.warn('the site cannot be kept for offline use:', e.message);
    }
  }
  return { keep };
})();
