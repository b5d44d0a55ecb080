// Runs inside parade.js before the game: the debug hook on `window`, the claim that lets
// one tab at a time own the progress, the boot read of the stored settings and their
// write-back after every save.
//
// The settings live in two places: a copy in localStorage written synchronously on
// every save (it survives a killed browser and a write-back that never finished), and
// IndexedDB, written back after every save, one transaction at a time. Each save has a
// generation number, kept beside the text in both; the boot takes the newer copy.

// What the game publishes after every frame (src/web/DebugHook.cpp writes it).
window.parade = {
  ready: false,        // booted; false with `error` when it could not
  error: null,
  started: false,      // the start overlay was tapped
  frames: 0,           // game frames stepped
  rendered: 0,         // frames drawn
  scene: -1,
  screen: '',
  swipes: [],          // directions the game's swipe detector recognised
  events: [],          // the engine's events, the last 500
  haptics: [],         // vibration strengths the game asked for
  pointer: null,       // the last pointer position given to the game: drawing pixels from
                       // the canvas's bottom-left corner, and whether it is held
  settings: {},        // the stored integers, by key
  vibrationButton: null,  // the vibration switch on the page, CSS pixels (centre, size)
  vibrationIcon: '',
  owner: false,        // this tab owns the progress (only the owner stores anything)
  handedOver: false,   // another tab took the progress over: this one stands still
  persistent: false,   // IndexedDB answered the boot read
  storage: '',         // where saves go: 'indexeddb' (and localStorage), 'local', 'memory'
  generation: 0,       // of the last settings stored (or booted with)
  bootSource: '',      // where the boot's settings came from: 'indexeddb', 'local', ''
  bootRetried: false,  // this boot is the one retry after a failed one
  syncs: 0,            // write-backs to IndexedDB finished
  syncFailures: 0,     // write-backs that failed (each is tried again later)
  syncPending: false,  // a write-back is running or waiting
  synced: {},          // the stored integers as of the last finished write-back
  notice: '',          // the storage line on screen, '' when none
  offered: null,       // a stored copy that came back late, newer than the one in play
  frameCpuMs: [],      // the game's own work per animation frame that stepped it, ms
  paused: false,       // the page is hidden: the game stands still
  contextLost: false,  // the WebGL context is gone (until it is restored)
  contextRestores: 0,  // times every GL resource was made again
  sceneScale: 1,       // the 3D scene's share of the resolution, per axis, last frame
  sceneSize: [0, 0],   // its pixels
  minSceneScale: null, // the smallest share since the start tap
  // The interface's boxes by object name, [x, y, w, h] in drawing pixels from the
  // canvas's bottom-left corner (the runner's ui.rects).
  uiRects: () => JSON.parse(UTF8ToString(Module._parade_web_ui_rects())),
};
// The page's audio context: 'none' until the tap makes it, then 'running' or 'suspended'.
Object.defineProperty(window.parade, 'audio', {
  get() {
    return typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx ? AL.currentCtx.audioCtx.state : 'none';
  },
});

(function () {
  const hook = window.parade;
  const SETTINGS = '/data/settings.json';
  // The page's lines (web/index.html shows them).
  const say = (text, seconds) => Module.paradeNotice && Module.paradeNotice(text, seconds);
  const FULL = "Progress could not be saved: the browser's storage is full";
  const REFUSED_WRITE = 'Progress could not be saved: the browser refused to store it';
  const NO_DATABASE = "This browser blocks the game's database here: progress is kept in its local storage";
  const NO_STORAGE = 'This browser lets the game store nothing here: progress lasts until the page closes';
  const SLOW_LOCAL = "The browser's storage did not answer: starting from the copy in its local storage";
  const SLOW_NONE = "The browser's storage did not answer: starting without stored progress";
  const ONCE_SECONDS = 8;

  // ------------------------------------------------------------ the localStorage copy
  // {generation, text}; null when there is none or localStorage is off.
  const LOCAL_KEY = 'parade-settings';
  function readLocal() {
    try {
      const c = JSON.parse(localStorage.getItem(LOCAL_KEY));
      return c && typeof c.text === 'string' && Number.isSafeInteger(c.generation) ? c : null;
    } catch (e) {
      return null;
    }
  }
  function writeLocal(copy) {
    try {
      localStorage.setItem(LOCAL_KEY, JSON.stringify(copy));
      return true;
    } catch (e) {
      return false;
    }
  }

  // ------------------------------------------------------------ IndexedDB
  // The records of earlier builds' IndexedDB-backed folder, so a new build's first boot
  // finds their progress: database "/data", store FILE_DATA, one record per file.
  const DB_NAME = '/data', DB_VERSION = 21, STORE = 'FILE_DATA';
  const GENERATION = '/data/settings.generation';
  const FILE_MODE = 0o100644;
  let dbPromise = null;
  function openDb() {
    if (dbPromise) return dbPromise;
    dbPromise = new Promise((ok, fail) => {
      let req;
      try {
        req = indexedDB.open(DB_NAME, DB_VERSION);
      } catch (e) {
        fail(e);
        return;
      }
      req.onupgradeneeded = () => {
        const db = req.result;
        const store = db.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : db.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => {
        const db = req.result;
        // Closed under us (storage cleared, a newer version elsewhere): open it again next time.
        db.onversionchange = () => {
          db.close();
          dbPromise = null;
        };
        db.onclose = () => { dbPromise = null; };
        ok(db);
      };
      req.onerror = (e) => {
        e.preventDefault();
        fail(req.error || new Error('IndexedDB refused'));
      };
    });
    dbPromise.catch(() => { dbPromise = null; });
    return dbPromise;
  }
  const decode = (record) => record && record.contents ? new TextDecoder().decode(record.contents) : null;

  // The stored {generation, text}, or null when IndexedDB holds none.
  function readDb() {
    return openDb().then((db) => new Promise((ok, fail) => {
      const tx = db.transaction([STORE], 'readonly');
      const store = tx.objectStore(STORE);
      const text = store.get(SETTINGS), generation = store.get(GENERATION);
      tx.oncomplete = () => {
        const t = decode(text.result);
        ok(t === null ? null : { generation: parseInt(decode(generation.result), 10) || 0, text: t });
      };
      tx.onerror = (e) => e.preventDefault();
      tx.onabort = () => fail(tx.error || new Error('read aborted'));
    }));
  }

  function writeDb(copy) {
    return openDb().then((db) => new Promise((ok, fail) => {
      let tx;
      try {
        tx = db.transaction([STORE], 'readwrite');
        const store = tx.objectStore(STORE);
        const timestamp = new Date();
        const enc = new TextEncoder();
        store.put({ timestamp, mode: FILE_MODE, contents: enc.encode(copy.text) }, SETTINGS);
        store.put({ timestamp, mode: FILE_MODE, contents: enc.encode(String(copy.generation)) }, GENERATION);
      } catch (e) {
        dbPromise = null;
        fail(e);
        return;
      }
      tx.oncomplete = () => ok();
      // An error aborts the transaction; its abort says why.
      tx.onerror = (e) => e.preventDefault();
      tx.onabort = () => fail(tx.error || new Error('write aborted'));
    }));
  }

  // ------------------------------------------------------------ saving
  const Store = {
    useDb: false,      // IndexedDB answered (at boot, or late)
    latest: null,      // the newest copy, {generation, text}
    busy: false,       // a write-back in flight
    retry: null,       // the timer of the next try after a failure
    failures: 0,       // in a row
    idle: [],          // waiting for the write-backs to end
  };
  const sayingSaveFailed = () => hook.notice === FULL || hook.notice === REFUSED_WRITE;

  function whenIdle(ms) {
    if (!hook.syncPending) return Promise.resolve();
    return new Promise((ok) => {
      Store.idle.push(ok);
      setTimeout(ok, ms);
    });
  }
  function settle() {
    hook.syncPending = false;
    for (const ok of Store.idle.splice(0)) ok();
  }

  // At most one transaction in flight: saves made meanwhile are carried by the next,
  // which takes the newest copy only.
  function writeBack() {
    if (!Store.useDb || !Store.latest) return settle();
    if (Store.busy || Store.retry) return;
    Store.busy = true;
    hook.syncPending = true;
    const copy = Store.latest;
    writeDb(copy).then(() => {
      Store.busy = false;
      Store.failures = 0;
      hook.syncs++;
      try {
        hook.synced = JSON.parse(copy.text);
      } catch (e) {}
      if (sayingSaveFailed()) say('');
      if (Store.latest !== copy) writeBack();
      else settle();
    }, (err) => {
      Store.busy = false;
      Store.failures++;
      hook.syncFailures++;
      console.warn('parade: cannot write IndexedDB', err);
      say(err && err.name === 'QuotaExceededError' ? FULL : REFUSED_WRITE);
      // Space may come back: tried again, less often the longer it fails.
      const ms = Math.min(10000, 500 * 2 ** Math.min(Store.failures - 1, 5));
      Store.retry = setTimeout(() => {
        Store.retry = null;
        writeBack();
      }, ms);
    });
  }

  // Every change of the settings file's text, from the game (src/web/WebStorage).
  Module['paradeStore'] = function store(text) {
    if (!hook.owner) return;
    const copy = { generation: hook.generation + 1, text };
    hook.generation = copy.generation;
    Store.latest = copy;
    const kept = writeLocal(copy);
    if (Store.useDb) writeBack();
    else if (!kept && hook.storage !== 'memory') say(FULL);
    else if (kept && hook.notice === FULL) say('');
  };

  // ------------------------------------------------------------ one tab owns the progress
  // A Web Lock held for the page's life where the browser has them; elsewhere a lease in
  // localStorage that its holder renews. A second tab waits, and its "Play here" asks
  // the owner to hand over: the owner saves, stops and lets go.
  const LOCK = 'parade-progress';
  const LEASE = 'parade-owner', HAND_OVER = 'parade-hand-over';
  const LEASE_MS = 10000;        // a lease not renewed for this long is a dead tab's
  const CALL_IT_ANOTHER_TAB_MS = 1500;  // a reloading page's old self may still be letting go
  const STEAL_AFTER_MS = 5000;   // an owner that does not answer "Play here" (frozen)
  const HAND_OVER_SAVE_MS = 3000;  // what the owner waits for its last write-back
  const me = Math.random().toString(36).slice(2) + Date.now().toString(36);
  const channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel(LOCK) : null;
  const haveLocks = !!(navigator.locks && navigator.locks.request);
  let letGo = null;       // gives the lock or the lease up
  let onOwned = null;     // the boot waiting for the claim

  function owned(release) {
    letGo = release;
    hook.owner = true;
    if (Module.paradeOwned) Module.paradeOwned();
    if (onOwned) {
      const go = onOwned;
      onOwned = null;
      go();
    }
  }

  // The progress left this tab: for a hand-over after the quit's save, for a theft
  // without it (the other tab waited in vain).
  function lost(save) {
    if (hook.handedOver) return;
    if (typeof Module._parade_web_stop === 'function' && Module.calledRun) Module._parade_web_stop(save ? 1 : 0);
    hook.owner = false;
    hook.handedOver = true;
    if (Module.paradeHandedOver) Module.paradeHandedOver();
  }
  function handOver() {
    if (!hook.owner || hook.handedOver) return;
    lost(true);
    whenIdle(HAND_OVER_SAVE_MS).then(() => {
      if (letGo) letGo();
      letGo = null;
    });
  }

  function claimWithLock(ask) {
    const waiting = new AbortController();
    let waitingShown = null, stealTimer = null;
    const hold = () => new Promise((release) => {
      clearTimeout(waitingShown);
      clearTimeout(stealTimer);
      owned(release);
    });
    const stolen = (e) => {
      if (e && e.name === 'AbortError' && hook.owner) lost(false);
    };
    navigator.locks.request(LOCK, { signal: waiting.signal }, hold).catch(stolen);
    waitingShown = setTimeout(() => {
      if (hook.owner) return;
      ask(() => {
        if (channel) channel.postMessage({ type: 'hand-over', from: me });
        stealTimer = setTimeout(() => {
          if (hook.owner) return;
          waiting.abort();
          navigator.locks.request(LOCK, { steal: true }, hold).catch(stolen);
        }, STEAL_AFTER_MS);
      });
    }, CALL_IT_ANOTHER_TAB_MS);
  }

  function claimWithLease(ask) {
    const read = () => {
      try {
        return JSON.parse(localStorage.getItem(LEASE));
      } catch (e) {
        return null;
      }
    };
    const othersLive = () => {
      const l = read();
      return l && l.id !== me && Date.now() - l.at < LEASE_MS;
    };
    const renew = () => {
      const l = read();
      if (l && l.id !== me) return lost(false);
      try {
        localStorage.setItem(LEASE, JSON.stringify({ id: me, at: Date.now() }));
      } catch (e) {}
    };
    const take = () => {
      try {
        localStorage.setItem(LEASE, JSON.stringify({ id: me, at: Date.now() }));
      } catch (e) {
        return owned(() => {});  // no localStorage: nothing to share with another tab either
      }
      const timer = setInterval(renew, 1000);
      owned(() => {
        clearInterval(timer);
        if ((read() || {}).id === me) localStorage.removeItem(LEASE);
      });
    };
    if (!othersLive()) return take();
    let forced = false;
    const poll = setInterval(() => {
      if (othersLive() && !forced) return;
      clearInterval(poll);
      clearTimeout(waitingShown);
      take();
    }, 250);
    const waitingShown = setTimeout(() => ask(() => {
      try {
        localStorage.setItem(HAND_OVER, JSON.stringify({ from: me, at: Date.now() }));
      } catch (e) {}
      setTimeout(() => { forced = true; }, STEAL_AFTER_MS);
    }), CALL_IT_ANOTHER_TAB_MS);
  }

  if (channel) channel.onmessage = (e) => { if (e.data && e.data.type === 'hand-over') handOver(); };
  window.addEventListener('storage', (e) => { if (e.key === HAND_OVER && e.newValue) handOver(); });

  // Waits until this tab owns the progress; `ask(playHere)` shows the other-tab line.
  function claim(ask) {
    return new Promise((go) => {
      onOwned = go;
      if (haveLocks) claimWithLock(ask);
      else claimWithLease(ask);
    });
  }

  // A page that is left lets its claim go, so a new page need not wait for it; shown
  // again from the back/forward cache it claims the progress back, or stands still if
  // another page has it.
  Module['paradeLetGo'] = function (persisted) {
    // A page that unloads lets a Web Lock go by itself; a lease it must take down.
    if (!persisted && haveLocks) return;
    if (!hook.owner || hook.handedOver || !letGo) return;
    letGo();
    letGo = null;
    hook.owner = false;
  };
  Module['paradeClaimBack'] = function () {
    if (hook.owner || hook.handedOver) return Promise.resolve(hook.owner);
    return new Promise((ok) => {
      const back = (release) => {
        letGo = release;
        hook.owner = true;
        ok(true);
      };
      const taken = () => {
        hook.owner = true;  // lost() stands down an owner only
        lost(false);
        ok(false);
      };
      if (haveLocks) {
        navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
          if (!lock) {
            taken();
            return null;
          }
          return new Promise(back);
        }).catch(() => {});
      } else {
        let l = null;
        try {
          l = JSON.parse(localStorage.getItem(LEASE));
        } catch (e) {}
        if (l && l.id !== me && Date.now() - l.at < LEASE_MS) taken();
        else claimWithLease(() => {});
        if (hook.owner) ok(true);
      }
    });
  };

  // ------------------------------------------------------------ the boot read
  const BOOT_READ_MS = 5000;  // then the game starts without waiting for IndexedDB
  const newer = (a, b) => !a ? b : !b ? a : b.generation > a.generation ? b : a;

  // The stored copy that came back after the game started without it: offered when it
  // is newer than what the game booted with, and left as it is in IndexedDB until the
  // player says; otherwise the write-backs go on from the newest save.
  function lateArrival(stored, bootedWith) {
    hook.persistent = true;
    if (!stored || stored.generation <= bootedWith) {
      Store.useDb = true;
      hook.storage = 'indexeddb';
      if (Store.latest) writeBack();
      return;
    }
    hook.offered = stored;
    if (!Module.paradeOffer) return;
    Module.paradeOffer(() => {
      // The copy becomes the newest of all, and the game restarts on it.
      lost(false);
      const copy = { generation: Math.max(hook.generation, stored.generation) + 1, text: stored.text };
      writeLocal(copy);
      Promise.race([writeDb(copy), new Promise((ok) => setTimeout(ok, 2000))]).catch(() => {}).then(() => location.reload());
    });
  }

  function bootRead() {
    const local = readLocal();
    let localWorks = true;
    try {
      localStorage.setItem(LOCAL_KEY + '-probe', '1');
      localStorage.removeItem(LOCAL_KEY + '-probe');
    } catch (e) {
      localWorks = false;
    }
    return new Promise((done) => {
      let settled = false;
      const timer = setTimeout(() => {
        settled = true;
        hook.storage = localWorks ? 'local' : 'memory';
        say(local ? SLOW_LOCAL : SLOW_NONE, ONCE_SECONDS);
        done({ copy: local, source: local ? 'local' : '' });
      }, BOOT_READ_MS);
      readDb().then((stored) => {
        if (settled) return lateArrival(stored, local ? local.generation : 0);
        settled = true;
        clearTimeout(timer);
        Store.useDb = true;
        hook.persistent = true;
        hook.storage = 'indexeddb';
        const copy = newer(stored, local);
        done({ copy, source: !copy ? '' : copy === stored ? 'indexeddb' : 'local' });
      }, (err) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        console.warn('parade: no IndexedDB', err);
        hook.storage = localWorks ? 'local' : 'memory';
        say(localWorks ? NO_DATABASE : NO_STORAGE, ONCE_SECONDS);
        done({ copy: local, source: local ? 'local' : '' });
      });
    });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [function loadSettings() {
    FS.mkdir('/data');
    // main() waits for the claim and the stored settings.
    addRunDependency('parade-data');
    claim((playHere) => Module.paradeOtherTab && Module.paradeOtherTab(playHere))
      .then(bootRead)
      .then(({ copy, source }) => {
        if (copy) FS.writeFile(SETTINGS, copy.text);
        hook.generation = copy ? copy.generation : 0;
        hook.bootSource = source;
        removeRunDependency('parade-data');
      });
  }]);
})();
