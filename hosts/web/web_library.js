// The page side of the web host, linked into the module with --js-library:
// showing frames on the canvas and playing sound with Web Audio.

var BimoWebLibrary = {
  // Frames: the design-size picture is kept in a canvas of its size, into
  // which only the boxes that changed since the last frame are put: the
  // page's canvas itself when it is that size, else an offscreen one, drawn
  // onto the visible canvas with the cover fit (scaled by the larger ratio,
  // centred, overflow cut off). The visible canvas covers the surface the
  // module chose (bimo_web_place); where the page has bars beside it, the
  // backdrop canvas shows the frame shrunk to one pixel per 16 CSS pixels,
  // which the page blurs and dims, taken again at most every tenth frame.
  $BimoScreen: {
    kept: null,  // the canvas that holds the frame at its own size
    context: null,
    offscreen: null,
    picture: null,
    pixels: 0,
    screen: null,
    stale: true,  // the kept canvas lost what it showed (made anew or resized)
    bars: false,
    backdrop: null,  // {x, y, width, height} in the backdrop canvas's pixels
    backdropContext: null,
    framesSinceBackdrop: 0,

    showBackdrop: function() {
      var s = BimoScreen;
      s.framesSinceBackdrop = 0;
      var b = s.backdrop;
      s.backdropContext.imageSmoothingEnabled = true;
      s.backdropContext.imageSmoothingQuality = 'high';
      s.backdropContext.drawImage(s.kept, b.x, b.y, b.width, b.height);
    },

    // For the browser test: the first pixel where the picture kept here
    // differs from the engine's last frame, or -1.
    difference: function() {
      var s = BimoScreen;
      var shown = s.context.getImageData(0, 0, s.kept.width, s.kept.height).data;
      var frame = new Uint8Array(HEAPU8.buffer, s.pixels, shown.length);
      for (var i = 0; i < shown.length; ++i) {
        if (shown[i] !== frame[i]) return i >> 2;
      }
      return -1;
    },
  },

  bimo_web_present__deps: ['$BimoScreen'],
  bimo_web_present: function(pixels, width, height, boxes, count) {
    var s = BimoScreen;
    var canvas = Module['canvas'];
    if (!s.screen) s.screen = canvas.getContext('2d', {alpha: false});
    var direct = canvas.width === width && canvas.height === height;
    if (!direct && (!s.offscreen || s.offscreen.width !== width || s.offscreen.height !== height)) {
      s.offscreen = document.createElement('canvas');
      s.offscreen.width = width;
      s.offscreen.height = height;
      s.stale = true;
    }
    var kept = direct ? canvas : s.offscreen;
    if (kept !== s.kept) {
      s.kept = kept;
      s.context = direct ? s.screen : kept.getContext('2d');
      s.stale = true;
      Module['bimoShownDifference'] = s.difference;
    }
    // A view straight onto the module's memory, made again whenever the
    // memory has grown (which replaces its buffer). The engine's frame is
    // opaque, so its premultiplied pixels are the straight ones
    // putImageData wants.
    if (!s.picture || s.picture.data.buffer !== HEAPU8.buffer || s.pixels !== pixels) {
      s.picture = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                width, height);
      s.pixels = pixels;
    }
    var whole = s.stale;
    s.stale = false;
    if (whole) {
      s.context.putImageData(s.picture, 0, 0);
    } else {
      for (var i = 0; i < count; ++i) {
        var box = (boxes >> 2) + 4 * i;
        var x0 = HEAP32[box], y0 = HEAP32[box + 1];
        s.context.putImageData(s.picture, 0, 0, x0, y0, HEAP32[box + 2] - x0,
                               HEAP32[box + 3] - y0);
      }
    }
    if (!direct) {
      var scale = Math.max(canvas.width / width, canvas.height / height);
      var drawnWidth = width * scale;
      var drawnHeight = height * scale;
      s.screen.imageSmoothingEnabled = true;
      s.screen.drawImage(s.offscreen, (canvas.width - drawnWidth) / 2,
                         (canvas.height - drawnHeight) / 2, drawnWidth, drawnHeight);
    }
    if (s.bars && (whole || (count > 0 && ++s.framesSinceBackdrop >= 10))) s.showBackdrop();
    if (Module['onFirstFrame']) {
      var first = Module['onFirstFrame'];
      Module['onFirstFrame'] = null;
      first();
    }
  },

  // The safe area's box, read again only when something may have moved it:
  // reading an element's box makes the browser lay the page out first,
  // which every frame would pay for while nothing changed.
  $BimoSafeArea: {
    box: null,
    watched: false,
    viewport: '',

    read: function() {
      var a = BimoSafeArea;
      var viewport = window.innerWidth + 'x' + window.innerHeight + '@' + window.devicePixelRatio;
      if (!a.watched) {
        a.watched = true;
        var forget = function() { a.box = null; };
        // Turned from one landscape to the other, the viewport stays the
        // same but the notch's inset goes to the other side.
        window.addEventListener('orientationchange', forget);
        if (window.screen.orientation) window.screen.orientation.addEventListener('change', forget);
        if (window.ResizeObserver) new ResizeObserver(forget).observe(document.getElementById('safe'));
      }
      if (!a.box || viewport !== a.viewport) {
        a.box = document.getElementById('safe').getBoundingClientRect();
        a.viewport = viewport;
      }
      return a.box;
    },
  },

  // The page's viewport, its safe area (inside a notch or rounded corners,
  // as the #safe element's insets say) in CSS pixels, and the device pixel
  // ratio: seven doubles from `out` on.
  bimo_web_measure__deps: ['$BimoSafeArea'],
  bimo_web_measure: function(out) {
    var safe = BimoSafeArea.read();
    var values = [window.innerWidth, window.innerHeight, safe.left, safe.top, safe.width,
                  safe.height, window.devicePixelRatio || 1];
    for (var i = 0; i < values.length; ++i) HEAPF64[(out >> 3) + i] = values[i];
  },

  // Puts the game's canvas over `surface` and the frame's blurred copy over
  // `backdrop` (device pixels of the viewport; `bars`: whether the surface
  // leaves any of the viewport to the backdrop).
  bimo_web_place__deps: ['$BimoScreen'],
  bimo_web_place: function(x, y, width, height, bx, by, bwidth, bheight, ratio, bars) {
    var s = BimoScreen;
    var canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    // Sizing a canvas empties it.
    if (s.kept === canvas) s.stale = true;
    canvas.style.left = x / ratio + 'px';
    canvas.style.top = y / ratio + 'px';
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    var backdrop = document.getElementById('backdrop');
    s.bars = !!bars;
    backdrop.style.display = s.bars ? 'block' : 'none';
    if (!s.bars) return;
    // The backdrop element reaches 32 CSS pixels past each edge.
    var margin = 32, perPixel = 16;
    backdrop.width = Math.ceil((window.innerWidth + 2 * margin) / perPixel);
    backdrop.height = Math.ceil((window.innerHeight + 2 * margin) / perPixel);
    s.backdropContext = backdrop.getContext('2d', {alpha: false});
    s.backdrop = {x: (bx / ratio + margin) / perPixel, y: (by / ratio + margin) / perPixel,
                  width: bwidth / ratio / perPixel, height: bheight / ratio / perPixel};
    if (s.kept && s.kept !== canvas) s.showBackdrop();
  },

  // Sound. Decoded buffers are kept by path. A voice is one playing buffer
  // (the music, or an effect) that can pause where it is and go on.
  $BimoAudio__deps: ['$FS'],
  $BimoAudio: {
    context: null,
    buffers: {},
    music: null,
    musicGain: null,
    effectsGain: null,
    musicVolume: 1,
    effectsVolume: 1,
    effects: {},
    nextEffect: 1,
    // The mix's last stage (MixLevels.h) as a wave-shaper curve over sums
    // of -mixRange..mixRange full scales, handed over by WebAudioBackend.
    mixCurve: null,
    mixRange: 1,
    mixInput: null,

    // Browsers let sound start only from a user gesture: the context is
    // made on the first one, and music the game already asked for starts.
    unlock: function() {
      var a = BimoAudio;
      var AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return;
      if (!a.context) {
        a.context = new AudioContextClass();
        // A wave shaper reads its input in -1..1 only: the sum is scaled
        // into that range on the way in and the curve scales it back.
        a.mixInput = a.context.destination;
        if (a.mixCurve) {
          var shaper = a.context.createWaveShaper();
          shaper.curve = a.mixCurve;
          shaper.connect(a.context.destination);
          a.mixInput = a.context.createGain();
          a.mixInput.gain.value = 1 / a.mixRange;
          a.mixInput.connect(shaper);
        }
        a.musicGain = a.context.createGain();
        a.musicGain.gain.value = a.musicVolume;
        a.musicGain.connect(a.mixInput);
        a.effectsGain = a.context.createGain();
        a.effectsGain.gain.value = a.effectsVolume;
        a.effectsGain.connect(a.mixInput);
        if (a.music) a.prepare(a.music);
      }
      if (a.context.state !== 'running' && a.context.state !== 'closed') a.context.resume();
    },

    // Kept for the page's life: iOS suspends a running context again after
    // a call or an alarm, and only another gesture brings it back.
    installUnlock: function() {
      var handler = function() {
        if (!BimoAudio.context || BimoAudio.context.state !== 'running') BimoAudio.unlock();
      };
      ['touchstart', 'touchend', 'mousedown', 'pointerdown', 'keydown'].forEach(function(e) {
        document.addEventListener(e, handler, true);
      });
    },

    decoded: function(path) {
      var a = BimoAudio;
      if (!a.context) return null;
      if (!a.buffers[path]) {
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          console.warn('AUDIO: cannot read ' + path);
          a.buffers[path] = Promise.resolve(null);
          return a.buffers[path];
        }
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        a.buffers[path] = new Promise(function(resolve) {
          a.context.decodeAudioData(copy, resolve, function() {
            console.warn('AUDIO: cannot decode ' + path);
            resolve(null);
          });
        });
      }
      return a.buffers[path];
    },

    voice: function(path, loop, gain) {
      return {path: path, loop: loop, gain: gain, buffer: null, source: null,
              startedAt: 0, offset: 0, paused: false, stopped: false, ended: false,
              decoding: false};
    },

    // Decodes the voice's buffer, then starts it unless it was stopped or
    // paused meanwhile.
    prepare: function(voice) {
      var a = BimoAudio;
      if (voice.buffer || voice.decoding) return;
      var pending = a.decoded(voice.path);
      if (!pending) return;
      voice.decoding = true;
      pending.then(function(buffer) {
        voice.decoding = false;
        if (!buffer) { voice.ended = true; return; }
        voice.buffer = buffer;
        if (!voice.stopped && !voice.paused) a.start(voice);
      });
    },

    start: function(voice) {
      var a = BimoAudio;
      var source = a.context.createBufferSource();
      source.buffer = voice.buffer;
      source.loop = voice.loop;
      source.connect(voice.gain());
      source.onended = function() {
        if (voice.source === source) { voice.source = null; voice.ended = true; }
      };
      voice.source = source;
      voice.startedAt = a.context.currentTime - voice.offset;
      source.start(0, voice.offset);
    },

    halt: function(voice) {
      if (!voice.source) return;
      var source = voice.source;
      voice.source = null;
      try { source.stop(); } catch (e) {}
    },

    pause: function(voice) {
      var a = BimoAudio;
      if (voice.paused || voice.stopped || voice.ended) return;
      voice.paused = true;
      if (voice.source) {
        var played = a.context.currentTime - voice.startedAt;
        var length = voice.buffer.duration;
        voice.offset = voice.loop ? played % length : Math.min(played, length);
        a.halt(voice);
      }
    },

    resume: function(voice) {
      if (!voice.paused) return;
      voice.paused = false;
      if (voice.buffer) BimoAudio.start(voice);
    },

    stop: function(voice) {
      voice.stopped = true;
      BimoAudio.halt(voice);
    },

    playing: function(voice) {
      return !!voice && !voice.paused && !voice.stopped && !voice.ended;
    },
  },

  bimo_audio_preload__deps: ['$BimoAudio'],
  bimo_audio_preload: function(path) {
    BimoAudio.decoded(UTF8ToString(path));
  },

  bimo_audio_play_music__deps: ['$BimoAudio'],
  bimo_audio_play_music: function(path, loop) {
    var a = BimoAudio;
    if (a.music) a.stop(a.music);
    a.music = a.voice(UTF8ToString(path), !!loop, function() { return a.musicGain; });
    a.prepare(a.music);
  },

  bimo_audio_stop_music__deps: ['$BimoAudio'],
  bimo_audio_stop_music: function() {
    var a = BimoAudio;
    if (a.music) a.stop(a.music);
    a.music = null;
  },

  bimo_audio_pause_music__deps: ['$BimoAudio'],
  bimo_audio_pause_music: function() {
    if (BimoAudio.music) BimoAudio.pause(BimoAudio.music);
  },

  bimo_audio_resume_music__deps: ['$BimoAudio'],
  bimo_audio_resume_music: function() {
    if (BimoAudio.music) BimoAudio.resume(BimoAudio.music);
  },

  bimo_audio_is_music_playing__deps: ['$BimoAudio'],
  bimo_audio_is_music_playing: function() {
    return BimoAudio.playing(BimoAudio.music) ? 1 : 0;
  },

  bimo_audio_set_music_volume__deps: ['$BimoAudio'],
  bimo_audio_set_music_volume: function(volume) {
    BimoAudio.musicVolume = volume;
    if (BimoAudio.musicGain) BimoAudio.musicGain.gain.value = volume;
  },

  bimo_audio_play_effect__deps: ['$BimoAudio'],
  bimo_audio_play_effect: function(path) {
    var a = BimoAudio;
    var id = a.nextEffect++;
    if (!a.context) return id;
    // Finished effects are forgotten here, so the table stays small.
    for (var old in a.effects) {
      if (a.effects[old].ended || a.effects[old].stopped) delete a.effects[old];
    }
    var effect = a.voice(UTF8ToString(path), false, function() { return a.effectsGain; });
    a.effects[id] = effect;
    a.prepare(effect);
    return id;
  },

  bimo_audio_stop_effect__deps: ['$BimoAudio'],
  bimo_audio_stop_effect: function(id) {
    var effect = BimoAudio.effects[id];
    if (effect) BimoAudio.stop(effect);
    delete BimoAudio.effects[id];
  },

  bimo_audio_is_effect_playing__deps: ['$BimoAudio'],
  bimo_audio_is_effect_playing: function(id) {
    var effect = BimoAudio.effects[id];
    if (effect && effect.ended) delete BimoAudio.effects[id];
    return BimoAudio.playing(effect) ? 1 : 0;
  },

  bimo_audio_stop_all_effects__deps: ['$BimoAudio'],
  bimo_audio_stop_all_effects: function() {
    for (var id in BimoAudio.effects) BimoAudio.stop(BimoAudio.effects[id]);
    BimoAudio.effects = {};
  },

  bimo_audio_pause_all_effects__deps: ['$BimoAudio'],
  bimo_audio_pause_all_effects: function() {
    for (var id in BimoAudio.effects) BimoAudio.pause(BimoAudio.effects[id]);
  },

  bimo_audio_resume_all_effects__deps: ['$BimoAudio'],
  bimo_audio_resume_all_effects: function() {
    for (var id in BimoAudio.effects) BimoAudio.resume(BimoAudio.effects[id]);
  },

  bimo_audio_set_effects_volume__deps: ['$BimoAudio'],
  bimo_audio_set_effects_volume: function(volume) {
    BimoAudio.effectsVolume = volume;
    if (BimoAudio.effectsGain) BimoAudio.effectsGain.gain.value = volume;
  },

  bimo_audio_set_mix_curve__deps: ['$BimoAudio'],
  bimo_audio_set_mix_curve: function(curve, count, range) {
    BimoAudio.mixCurve = HEAPF32.slice(curve >> 2, (curve >> 2) + count);
    BimoAudio.mixRange = range;
  },

  bimo_audio_install_unlock__deps: ['$BimoAudio'],
  bimo_audio_install_unlock: function() {
    BimoAudio.installUnlock();
    // For the page's debugging handle: what the music channel is doing.
    Module['bimoAudioState'] = function() {
      var a = BimoAudio;
      return {
        context: a.context ? a.context.state : 'none',
        music: a.music ? a.music.path : '',
        decoded: !!(a.music && a.music.buffer),
        seconds: a.music && a.music.buffer ? a.music.buffer.duration : 0,
        limited: !!a.mixInput && a.mixInput !== a.context.destination,
        playing: BimoAudio.playing(a.music),
      };
    };
  },
};

mergeInto(LibraryManager.library, BimoWebLibrary);
