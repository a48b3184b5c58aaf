// The page around the game: which of the two modules to load, what it tells
// the module about the device, the debugging handle the browser test reads,
// offline installation.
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

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onFirstFrame: function() {
      window.bimoDebug.firstFrameMilliseconds = performance.now() - started;
      var loading = document.getElementById('loading');
      if (loading) loading.remove();
    },
    locateFile: function(path) { return path; },
    // A browser without WebAssembly, or a download that broke off.
    onAbort: function(what) {
      var loading = document.getElementById('loading');
      if (loading) loading.textContent = '笔墨: 无法启动 (cannot start: ' + what + ')';
    },
    // The package is large for a phone: show how much of it has arrived.
    setStatus: function(text) {
      var loading = document.getElementById('loading');
      var counts = /\((\d+)\/(\d+)\)/.exec(text);
      if (loading && counts && Number(counts[2]) > 0) {
        loading.textContent = '笔墨 ' + Math.floor(100 * counts[1] / counts[2]) + '%';
      }
    },
  };

  function call(name, returns, types, args) {
    return Module.ccall(name, returns, types || [], args || []);
  }

  // Not part of the game: the scene tree as the headless host dumps it,
  // where a picture is, and what frames cost.
  window.bimoDebug = {
    firstFrameMilliseconds: null,
    ready: function() { return window.bimoDebug.firstFrameMilliseconds !== null; },
    dump: function() { return JSON.parse(call('bimoWebDump', 'string')); },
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
  // The package's script first: it must register its download before the
  // module runs. Inserted scripts that are not async run in their order.
  ['bimo-data.js', simd ? 'bimo.js' : 'bimo-scalar.js'].forEach(function(src) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;
    document.body.appendChild(script);
  });

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function() {
      navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn('WEB: offline play unavailable: ' + e);
      });
    });
  }
})();
