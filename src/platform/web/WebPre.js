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
      if (err) {
        // The player may have cleared the site's data with the page open:
        // the old connection is closed for good, so open the store afresh
        // and write everything once more.
        delete IDBFS.dbs['/data'];
        FS.syncfs(false, function (err2) {
          syncing = false;
          if (err2) console.warn('Torquella: progress could not be written to the browser storage (' + err2 + ')');
          else console.log('Torquella: the browser storage was reopened and the progress written again');
          persistAgain();
        });
        return;
      }
      syncing = false;
      persistAgain();
    });
  };
  function persistAgain() {
    if (again) {
      again = false;
      tq.persist();
    }
  }

  // Browsers start sound, and let a page keep a history entry of its own,
  // only after the player's first touch, click or key.
  // A handler asked for after the first gesture waits for the next one.
  var gestureHandlers = [], gestureEvents = ['pointerdown', 'touchend', 'keydown'];
  function listenForGesture(on) {
    gestureEvents.forEach(function (t) {
      if (on) window.addEventListener(t, gesture, true);
      else window.removeEventListener(t, gesture, true);
    });
  }
  tq.onFirstGesture = function (f) {
    if (!gestureHandlers.length) listenForGesture(true);
    gestureHandlers.push(f);
  };
  function gesture() {
    var handlers = gestureHandlers;
    gestureHandlers = [];
    listenForGesture(false);
    handlers.forEach(function (f) { f(); });
  }
  listenForGesture(true);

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

  var fullscreenWaits = false;
  tq.fullscreen = function (on) {
    var d = document;
    // A page may ask for the whole screen only just after a press: a
    // choice remembered from the last visit waits for the first one.
    if (on && navigator.userActivation && !navigator.userActivation.isActive) {
      if (!fullscreenWaits) tq.onFirstGesture(function () {
        if (!fullscreenWaits) return;
        fullscreenWaits = false;
        tq.fullscreen(1);
      });
      fullscreenWaits = true;
      return;
    }
    fullscreenWaits = false;
    var p = on ? (d.fullscreenElement ? null : d.documentElement.requestFullscreen())
               : (d.fullscreenElement ? d.exitFullscreen() : null);
    if (p && p.catch) p.catch(function (e) { console.warn('Torquella: fullscreen refused (' + e + ')'); });
  };
  // A request waiting for its press counts as granted, so that the
  // player's choice is kept meanwhile.
  tq.isFullscreen = function () { return document.fullscreenElement || fullscreenWaits ? 1 : 0; };

  // Tilt steering: the device held sideways is the wheel. Tilting it about
  // its long side (beta) reads as steering, right side down positive.
  var tilting = false;
  function onOrientation(e) {
    if (e.beta === null || e.beta === undefined) return;
    var angle = screen.orientation ? screen.orientation.angle : (window.orientation || 0);
    Module['_tq_web_tilt'](angle === 270 || angle === -90 ? -e.beta : e.beta);
  }
  tq.requestTilt = function () {
    if (tilting) return;
    var start = function () {
      tilting = true;
      window.addEventListener('deviceorientation', onOrientation);
    };
    var D = window.DeviceOrientationEvent;
    if (D && typeof D.requestPermission === 'function') {
      // Where the browser asks the player first, the game asks at a press.
      D.requestPermission().then(function (answer) {
        if (answer === 'granted') start();
        else console.warn('Torquella: tilt steering was not allowed (' + answer + ')');
      }).catch(function (e) { console.warn('Torquella: tilt steering was not allowed (' + e + ')'); });
    } else {
      start();
    }
  };
  tq.vibrate = function (ms) {
    if (navigator.vibrate) navigator.vibrate(ms);
  };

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

  // Held upright, a phone shows the ask to turn it: the game pauses as
  // when the page loses focus.
  var upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  function onUpright() { Module['_tq_web_upright'](upright.matches ? 1 : 0); }
  tq.watchUpright = function () {
    upright.addEventListener('change', onUpright);
    onUpright();
  };

  // The program's frame loop has ended (the player quit, or a run with
  // quit-after-race finished): the page may say so.

  tq.ended = function () {
    releaseBack();
    upright.removeEventListener('change', onUpright);
    window.removeEventListener('deviceorientation', onOrientation);
    gestureHandlers = [];
    listenForGesture(false);
    tq.closeAudio();
    if (Module['onTorquellaEnded']) Module['onTorquellaEnded']();
  };
  tq.contextLost = function () {
    if (Module['onTorquellaContextLost']) Module['onTorquellaContextLost']();
  };

  return tq;
})();
