// The page around the game: which of the two modules to load, what it tells
// the module about the device, the game's files in groups (bimo-loader.js)
// with the ring for a tap that waits on them (bimo-ring.js), the debugging
// handle the browser test reads, offline installation once every file is in.
'use strict';

(function() {
  var params = new URLSearchParams(window.location.search);
  var screenWidth = Math.round(window.screen.width || window.innerWidth);
  var screenHeight = Math.round(window.screen.height || window.innerHeight);
  var started = performance.now();

  // The module chooses the profile from these (hosts/web/ProfileChoice.h).
  var args = [
    'profile=' + (params.get('profile') || ''),
    'ua=' + navigator.userAgent,
    'platform=' + (navigator.platform || ''),
    'touch=' + (navigator.maxTouchPoints || 0),
    'screen=' + screenWidth + 'x' + screenHeight,
  ];
  // ?bench: every frame timed in its parts for bench/web (frameSamples()).
  if (params.has('bench')) args.push('bench=1');
  // The progress book, once a parent turned it on in book.html.
  if (window.BimoBook && window.BimoBook.isOn()) args.push('book=1');

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onFirstFrame: function() {
      window.bimoDebug.firstFrameAt = performance.now();
      window.bimoDebug.firstFrameMilliseconds = performance.now() - started;
      var loading = document.getElementById('loading');
      if (loading) loading.remove();
      window.bimoLoader.loadTheRest(Module).then(installOffline);
    },
    // A tap on a button whose screen's files are still arriving waits for
    // them (hosts/web/WebInput.h), with the ring showing how far they are.
    bimoTouchHeld: function(button) { window.bimoRing.show(button); },
    bimoTouchReleased: function() { window.bimoRing.hide(); },
    locateFile: function(path) { return path; },
    // A browser without WebAssembly, or a download that broke off.
    onAbort: function(what) {
      var status = document.querySelector('#loading .status');
      if (status) status.textContent = '无法启动 (cannot start: ' + what + ')';
    },
  };
  window.bimoLoader.install(Module);

  // The loading screen's bar follows the first group's files.
  (function showProgress() {
    var bar = document.querySelector('#loading .bar div');
    if (!bar) return;
    bar.style.width = Math.round(100 * window.bimoLoader.firstProgress()) + '%';
    requestAnimationFrame(showProgress);
  })();

  function call(name, returns, types, args) {
    return Module.ccall(name, returns, types || [], args || []);
  }

  // Not part of the game: the scene tree as the headless host dumps it,
  // where a picture is, and what frames cost.
  window.bimoDebug = {
    firstFrameMilliseconds: null,
    firstFrameAt: null,  // since the navigation started
    ready: function() { return window.bimoDebug.firstFrameMilliseconds !== null; },
    dump: function() { return JSON.parse(call('bimoWebDump', 'string')); },
    // The dump with where it lands: {scene, transform: {scale, left, top},
    // design: [W, H], canvas: [left, top, width, height], viewport: [w, h]},
    // CSS pixels; a design point (x, y) is at (left + x * scale,
    // top + (H - y) * scale).
    scene: function() { return JSON.parse(call('bimoWebScene', 'string')); },
    // Where a touch at CSS pixel (x, y) lands in design units, or null
    // beside the game's canvas.
    toDesign: function(x, y) {
      return JSON.parse(call('bimoWebToDesign', 'string', ['number', 'number'], [x, y]));
    },
    find: function(picture) {
      return JSON.parse(call('bimoWebFind', 'string', ['string'], [picture]));
    },
    designSize: function() {
      return {width: call('bimoWebDesignWidth', 'number'),
              height: call('bimoWebDesignHeight', 'number')};
    },
    profile: function() {
      return ['android', 'iphone', 'ipad', 'other'][call('bimoWebProfile', 'number')];
    },
    // Mean cost of the frames since the last reset.
    frameMilliseconds: function() { return call('bimoWebFrameMilliseconds', 'number'); },
    resetFrameCosts: function() { call('bimoWebResetFrameCosts', null); },
    // With ?bench: [[update, draw, present, touches], ...] in ms for each
    // frame since the last call.
    frameSamples: function() { return JSON.parse(call('bimoWebTakeFrameSamples', 'string')); },
    audio: function() { return Module.bimoAudioState(); },
    frames: function() { return call('bimoWebFrames', 'number'); },
    animating: function() { return call('bimoWebAnimating', 'number') === 1; },
    // The resource groups present so far, and whether a tap waits on one.
    groups: function() { return window.bimoLoader.present(); },
    holding: function() { return call('bimoWebHolding', 'number') === 1; },
  };

  // Any touch on the page belongs to the game: no scrolling, zooming or
  // long-press menus around the canvas either.
  ['touchmove', 'gesturestart', 'contextmenu'].forEach(function(type) {
    document.addEventListener(type, function(e) { e.preventDefault(); }, {passive: false});
  });

  // The game is built twice: with WebAssembly SIMD (Chromium, Firefox,
  // Safari 16.4 on), and without for older browsers, which refuse to compile
  // a module holding a single vector instruction. The probe is the smallest
  // module that has one: i8x16.popcnt, among the last the proposal added, so
  // that an unfinished SIMD of some early browser does not pass. ?simd=0
  // takes the one without anywhere, to try it.
  var simdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0,           // "\0asm", version 1
    1, 5, 1, 96, 0, 1, 123,                // one type: () -> v128
    3, 2, 1, 0,                            // one function of it
    10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,  // i8x16.popcnt(i8x16.splat(0))
  ]);
  var simd = params.get('simd') !== '0' && typeof WebAssembly === 'object' &&
      WebAssembly.validate(simdProbe);
  var script = document.createElement('script');
  script.src = simd ? 'bimo.js' : 'bimo-scalar.js';
  document.body.appendChild(script);

  // Only once the page has every file: the worker fetches them all again
  // for its cache, which must not slow the first visit down.
  function installOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function(e) {
      console.warn('WEB: offline play unavailable: ' + e);
    });
  }
})();
