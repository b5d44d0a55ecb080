// Runs inside parade.js before the game: the debug hook on `window`, the IndexedDB
// folder for the stored settings (loaded before main() runs) and its write-back queue.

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
  persistent: false,   // the settings folder is backed by IndexedDB
  syncs: 0,            // write-backs to IndexedDB finished
  syncPending: false,  // a write-back is running or queued
  synced: {},          // the stored integers as of the last finished write-back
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

Module['preRun'] = [].concat(Module['preRun'] || [], [function mountData() {
  const hook = window.parade;
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    console.warn('parade: no IndexedDB; progress lasts until the page closes', e);
    return;
  }
  // main() waits for the stored settings.
  addRunDependency('parade-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('parade: cannot read IndexedDB; progress lasts until the page closes', err);
    else hook.persistent = true;
    removeRunDependency('parade-data');
  });
}]);

// One write-back at a time; a save during one is written by one more after it.
(function () {
  let busy = false, again = false;
  Module['paradeSyncData'] = function syncData() {
    const hook = window.parade;
    if (!hook.persistent) return;
    hook.syncPending = true;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    // What this write-back carries: a save after it starts waits for the next one.
    let carried = null;
    try {
      carried = JSON.parse(FS.readFile('/data/settings.json', { encoding: 'utf8' }));
    } catch (e) {
      carried = null;
    }
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('parade: cannot write IndexedDB', err);
      else {
        hook.syncs++;
        if (carried) hook.synced = carried;
      }
      if (again) {
        again = false;
        syncData();
      } else {
        hook.syncPending = false;
      }
    });
  };
})();
