// Runs before the game's module starts, in the page.
//  - The address's query is the command line: ?autoplay&level=1 runs `tether --autoplay --level 1`,
//    ?headless&autoplay&level=1 the same without drawing (1/60 s frames, as on the desktop).
//  - The data folder is /data, kept in the browser's IndexedDB: loaded before main runs, and
//    written back after every whole save (Module.tether.syncData, called by the game).
//  - The first touch, click or key press in the page lets the game open its audio device.
var Module = typeof Module != 'undefined' ? Module : {};

Module.arguments = (function () {
  var args = ['--data-dir', '/data'];
  var query = new URLSearchParams(window.location.search);
  query.forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

Module.tether = (function () {
  var touched = false;
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () { touched = true; }, { capture: true, passive: true });
  });
  // One write-back at a time; a save that lands during one is written by the next.
  var syncing = false, again = false;
  function syncData() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('tether: the data folder could not be stored in IndexedDB: ' + error);
      if (again) { again = false; syncData(); }
    });
  }
  return {
    touched: function () { return touched; },
    syncData: syncData,
    // Time spent in the game per animation frame (ms), for the page's figures.
    frames: { count: 0, busy: 0, resumed: 0 },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Only the frame loop hands control to the page (Platform::EndFrame): SDL's swap and delay
  // would do it from places that cannot be resumed.
  ENV.SDL_EMSCRIPTEN_ASYNCIFY = '0';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('tether-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('tether: the data folder could not be loaded from IndexedDB: ' + error);
    removeRunDependency('tether-data');
  });
});
