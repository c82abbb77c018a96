// The browser side of the web back end, run before the program starts.
// The data folder lives in the browser's IndexedDB (IDBFS) and is read back
// before main, so the settings store finds the player's progress as on a
// desktop; the game's files are packed at /assets.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';
  ENV['TORQUELLA_ASSET_DIR'] = '/assets';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('torquella-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Torquella: saved data could not be read from the browser storage (' + err + '); starting afresh');
    removeRunDependency('torquella-data');
  });
});

Module['torquella'] = (function () {
  var tq = {};

  // Copies the data folder to IndexedDB: one transaction, so the stored copy
  // is the old one or the new one, never a mix. Requests during a copy are
  // folded into one more copy after it.
  var syncing = false, again = false;
  tq.persist = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('Torquella: progress could not be written to the browser storage (' + err + ')');
      if (again) {
        again = false;
        tq.persist();
      }
    });
  };

  // Browsers start sound, and let a page keep a history entry of its own,
  // only after the player's first touch, click or key.
  var gestureHandlers = [];
  tq.onFirstGesture = function (f) { gestureHandlers.push(f); };
  function gesture() {
    var handlers = gestureHandlers;
    gestureHandlers = [];
    handlers.forEach(function (f) { f(); });
    if (!gestureHandlers.length) {
      ['pointerdown', 'touchend', 'keydown'].forEach(function (t) {
        window.removeEventListener(t, gesture, true);
      });
    }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (t) {
    window.addEventListener(t, gesture, true);
  });

  // The browser's back button is the phone's back key: an entry of our own
  // on the history catches it and is put back each time.
  var backTrapped = false;
  function onPopState() {
    history.pushState({ torquella: true }, '');
    Module['_tq_web_back']();
  }
  tq.trapBack = function () {
    tq.onFirstGesture(function () {
      if (backTrapped) return;
      backTrapped = true;
      history.pushState({ torquella: true }, '');
      window.addEventListener('popstate', onPopState);
    });
  };
  function releaseBack() {
    if (!backTrapped) return;
    backTrapped = false;
    window.removeEventListener('popstate', onPopState);
  }

  // The game's own mixer feeds Web Audio. A script processor runs on the
  // page's thread, which is the only thread the program has.
  var audio = null;
  tq.openAudio = function (sampleRate, frames) {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    try {
      var ctx = new Ctx({ sampleRate: sampleRate });
      var node = ctx.createScriptProcessor(frames, 0, 2);
      node.onaudioprocess = function (e) {
        var out = e.outputBuffer, n = out.length;
        var ptr = Module['_tq_web_audio_fill'](n) >> 2;
        var left = out.getChannelData(0), right = out.getChannelData(1);
        for (var i = 0; i < n; i++) {
          left[i] = HEAPF32[ptr + 2 * i];
          right[i] = HEAPF32[ptr + 2 * i + 1];
        }
      };
      node.connect(ctx.destination);
      audio = { ctx: ctx, node: node };
      var resume = function () {
        if (ctx.state !== 'running') ctx.resume();
      };
      tq.onFirstGesture(resume);
      resume();
      return 1;
    } catch (e) {
      console.warn('Torquella: no sound (' + e + ')');
      return 0;
    }
  };
  tq.closeAudio = function () {
    if (!audio) return;
    audio.node.disconnect();
    audio.ctx.close();
    audio = null;
  };

  tq.openTab = function (url) {
    var w = window.open(url, '_blank');
    if (!w) return 0;
    w.opener = null;
    return 1;
  };

  tq.fullscreen = function (on) {
    var d = document;
    var p = on ? (d.fullscreenElement ? null : d.documentElement.requestFullscreen())
               : (d.fullscreenElement ? d.exitFullscreen() : null);
    if (p && p.catch) p.catch(function (e) { console.warn('Torquella: fullscreen refused (' + e + ')'); });
  };
  tq.isFullscreen = function () { return document.fullscreenElement ? 1 : 0; };

  // The Screen Wake Lock API: the browser lets go of a lock when the page is
  // hidden, so it is asked for again when the page comes back.
  var wake = { wanted: false, lock: null, watching: false };
  function requestWakeLock() {
    if (!wake.wanted || wake.lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      if (!wake.wanted) { lock.release(); return; }
      wake.lock = lock;
      lock.addEventListener('release', function () { if (wake.lock === lock) wake.lock = null; });
    }).catch(function (e) { console.warn('Torquella: the screen may sleep (' + e + ')'); });
  }
  tq.keepScreenOn = function (on) {
    wake.wanted = !!on;
    if (!wake.watching) {
      wake.watching = true;
      document.addEventListener('visibilitychange', requestWakeLock);
    }
    if (wake.wanted) requestWakeLock();
    else if (wake.lock) { var l = wake.lock; wake.lock = null; l.release(); }
  };

  tq.online = function () { return navigator.onLine === false ? 0 : 1; };

  // The program's frame loop has ended (the player quit, or a run with
  // quit-after-race finished): the page may say so.
  tq.ended = function () {
    releaseBack();
    tq.closeAudio();
    if (Module['onTorquellaEnded']) Module['onTorquellaEnded']();
  };
  tq.contextLost = function () {
    if (Module['onTorquellaContextLost']) Module['onTorquellaContextLost']();
  };

  return tq;
})();
