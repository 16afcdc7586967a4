// The page's side of the browser backend: the document's keys, the canvases,
// full screen, the tab's title and icon, and the tones on WebAudio. Events
// wait in a queue that the game's loop takes them from; a waiting loop is
// woken by the next one.
mergeInto(LibraryManager.library, {
  $Pomuru: {
    events: [],
    waker: null,
    audio: null,
    resumed: false,
    toneEnd: 0,
    audioAsked: false,
    canvases: {},
    wantFull: false,
    push: function(event) {
      Pomuru.events.push(event);
      if (Pomuru.waker) Pomuru.waker();
    },
    rest: 0,
    // Made once the first frame is up (making it can hold the page for a
    // long while), running from the first key (a browser lets a page sound
    // only after a gesture), and suspended again once nothing has sounded
    // or been typed for a while, so that an idle game leaves the audio
    // thread asleep. Each key resumes it, before the game handles the key,
    // so that a tone the key brings finds the output running.
    makeAudio: function() {
      if (Pomuru.audio) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try { Pomuru.audio = new Context({latencyHint: 'interactive'}); } catch (e) { return; }
      Pomuru.gain = Pomuru.audio.createGain();
      Pomuru.gain.connect(Pomuru.audio.destination);
      // A browser that lets the page sound at once would keep it running.
      if (!Pomuru.resumed && Pomuru.audio.state === 'running') Pomuru.sleep();
    },
    wakeAudio: function() {
      Pomuru.makeAudio();
      if (!Pomuru.audio || Pomuru.audio.state === 'closed') return;
      Pomuru.resumed = true;
      Pomuru.run();
      Pomuru.restLater();
    },
    // A suspend asked for lands on the audio thread a while later, and the
    // context reads 'running' until then: a tone queued meanwhile would be
    // cut where it lands, so what was asked counts, not only the state.
    resting: false,
    sleep: function() {
      Pomuru.resting = true;
      Pomuru.audio.suspend();
    },
    run: function() {
      if (!Pomuru.resting && Pomuru.audio.state === 'running') return;
      Pomuru.resting = false;
      Pomuru.audio.resume();
    },
    // Suspended this long after the last tone has played out and the last key.
    restMs: 1000,
    restLater: function() {
      var audio = Pomuru.audio;
      clearTimeout(Pomuru.rest);
      var playing = Math.max(0, Pomuru.toneEnd - audio.currentTime) * 1000;
      Pomuru.rest = setTimeout(function() {
        if (audio.state === 'running' && audio.currentTime >= Pomuru.toneEnd) Pomuru.sleep();
        else if (audio.state === 'running') Pomuru.restLater();
      }, playing + Pomuru.restMs);
    },
    container: function() { return document.getElementById('game'); },
  },

  pomuru_page_start__deps: ['$Pomuru'],
  pomuru_page_start: function(title) {
    document.title = UTF8ToString(title);
    var steering = {13: 1, 37: 1, 38: 1, 39: 1, 40: 1, 32: 1};
    var mods = function(e) { return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0); };
    document.addEventListener('keydown', function(e) {
      // The arrows, Space and Enter neither scroll nor submit the page; Alt
      // alone would open the browser's menu.
      if (steering[e.keyCode] || e.keyCode === 18) e.preventDefault();
      Pomuru.wakeAudio();
      Pomuru.push({type: 1, code: e.keyCode, mods: mods(e), repeat: e.repeat ? 1 : 0});
    });
    document.addEventListener('keyup', function(e) {
      if (steering[e.keyCode] || e.keyCode === 18) e.preventDefault();
      Pomuru.push({type: 2, code: e.keyCode, mods: mods(e), repeat: 0});
    });
    document.addEventListener('mousedown', function() { Pomuru.wakeAudio(); });
    // The page may have been shown scaled, hidden or uncovered: paint it.
    document.addEventListener('visibilitychange', function() { Pomuru.push({type: 4}); });
    // The browser left full screen by itself (Esc, F11) or refused it.
    var leaving = function() {
      if (Pomuru.wantFull && !document.fullscreenElement) Pomuru.push({type: 5});
      else Pomuru.push({type: 4});
    };
    document.addEventListener('fullscreenchange', leaving);
    document.addEventListener('fullscreenerror', function() { if (Pomuru.wantFull) Pomuru.push({type: 5}); });
    window.addEventListener('resize', function() { Pomuru.push({type: 4}); });
  },

  // Sleeps until an event is queued or `ms` have passed (for ever below 0).
  pomuru_wait__deps: ['$Pomuru'],
  pomuru_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Pomuru.events.length) { wakeUp(0); return; }
      var timer = 0;
      var finish = function() {
        if (timer) clearTimeout(timer);
        Pomuru.waker = null;
        wakeUp(0);
      };
      if (ms >= 0) timer = setTimeout(finish, ms);
      Pomuru.waker = finish;
    });
  },

  // The next event into out[0..4] (type, key code, modifiers, repeat or x, y); 0 when none.
  pomuru_take_event__deps: ['$Pomuru'],
  pomuru_take_event: function(out) {
    var e = Pomuru.events.shift();
    if (!e) return 0;
    HEAP32[(out >> 2)] = e.type;
    HEAP32[(out >> 2) + 1] = e.code || 0;
    HEAP32[(out >> 2) + 2] = e.mods || 0;
    HEAP32[(out >> 2) + 3] = e.repeat || e.x || 0;
    HEAP32[(out >> 2) + 4] = e.y || 0;
    return 1;
  },

  pomuru_device_pixel_ratio: function() { return window.devicePixelRatio || 1; },

  // The screen's size in CSS pixels into out[0..1].
  pomuru_screen_size: function(out) {
    HEAP32[(out >> 2)] = screen.width;
    HEAP32[(out >> 2) + 1] = screen.height;
  },

  // A canvas of width × height device pixels, shown at its size in CSS
  // pixels at the page's ratio: the main form's in the page's frame, a
  // box's inside it with a caption.
  pomuru_canvas_make__deps: ['$Pomuru', 'pomuru_canvas_size'],
  pomuru_canvas_make: function(id, width, height, box, caption) {
    var canvas = document.createElement('canvas');
    canvas.className = 'screen';
    Pomuru.canvases[id] = {canvas: canvas, context: null};
    if (box) {
      var frame = document.createElement('div');
      frame.className = 'box';
      frame.setAttribute('role', 'alertdialog');
      var title = document.createElement('div');
      title.className = 'caption';
      title.textContent = UTF8ToString(caption);
      frame.appendChild(title);
      frame.appendChild(canvas);
      var at = function(e, type) {
        var r = canvas.getBoundingClientRect();
        Pomuru.push({type: type, x: Math.floor((e.clientX - r.left) * canvas.width / r.width),
                     y: Math.floor((e.clientY - r.top) * canvas.height / r.height)});
        e.preventDefault();
      };
      canvas.addEventListener('mousedown', function(e) { if (e.button === 0) at(e, 6); });
      canvas.addEventListener('mouseup', function(e) { if (e.button === 0) at(e, 7); });
      Pomuru.canvases[id].frame = frame;
      frame.style.visibility = 'hidden';
      Pomuru.container().appendChild(frame);
    } else {
      Pomuru.container().appendChild(canvas);
    }
    _pomuru_canvas_size(id, width, height);
  },

  pomuru_canvas_size__deps: ['$Pomuru'],
  pomuru_canvas_size: function(id, width, height) {
    var c = Pomuru.canvases[id];
    if (c.canvas.width !== width) c.canvas.width = width;
    if (c.canvas.height !== height) c.canvas.height = height;
    var ratio = window.devicePixelRatio || 1;
    c.canvas.style.width = (width / ratio) + 'px';
    c.canvas.style.height = (height / ratio) + 'px';
    // Desynchronized: each put's frame goes straight to the compositor, with
    // no frame of the whole document (style, layout, paint, commit) for it.
    c.context = c.canvas.getContext('2d', {alpha: false, desynchronized: true});
    c.image = null;
  },

  pomuru_canvas_show__deps: ['$Pomuru'],
  pomuru_canvas_show: function(id) {
    var c = Pomuru.canvases[id];
    if (c.frame) c.frame.style.visibility = 'visible';
  },

  pomuru_canvas_remove__deps: ['$Pomuru'],
  pomuru_canvas_remove: function(id) {
    var c = Pomuru.canvases[id];
    (c.frame || c.canvas).remove();
    delete Pomuru.canvases[id];
  },

  // Puts width × height RGBA pixels from the heap at (x, y).
  pomuru_canvas_put__deps: ['$Pomuru'],
  pomuru_canvas_put: function(id, pixels, x, y, width, height) {
    var c = Pomuru.canvases[id];
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    c.context.putImageData(new ImageData(bytes, width, height), x, y);
    // The audio is made once this frame has been painted.
    if (!Pomuru.audioAsked) {
      Pomuru.audioAsked = true;
      requestAnimationFrame(function() { setTimeout(Pomuru.makeAudio, 0); });
    }
  },

  // Full screen on the page's frame, or back. Asked from a key's handling,
  // which the browser still counts as the player's gesture.
  pomuru_full_screen__deps: ['$Pomuru'],
  pomuru_full_screen: function(on) {
    Pomuru.wantFull = !!on;
    var frame = Pomuru.container();
    if (on && document.fullscreenElement !== frame) {
      var asked = frame.requestFullscreen ? frame.requestFullscreen() : null;
      if (asked && asked.catch) asked.catch(function() { if (Pomuru.wantFull) Pomuru.push({type: 5}); });
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen();
    }
    document.body.classList.toggle('full', !!on);
  },

  // The tab's icon from width × height pixels 0x00RRGGBB.
  pomuru_set_icon: function(pixels, width, height) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d');
    var image = context.createImageData(width, height);
    for (var i = 0; i < width * height; ++i) {
      var p = HEAPU32[(pixels >> 2) + i];
      image.data[4 * i] = p >> 16 & 255;
      image.data[4 * i + 1] = p >> 8 & 255;
      image.data[4 * i + 2] = p & 255;
      image.data[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    var link = document.querySelector('link[rel=icon]') || document.createElement('link');
    link.rel = 'icon';
    link.href = canvas.toDataURL('image/png');
    document.head.appendChild(link);
  },

  // Queues a square wave of `frequency` Hz for `duration` ms behind the
  // tones still sounding, with 3 ms fades at its ends, and answers how many
  // ms from now it ends; below 0 when the page cannot sound (yet).
  pomuru_tone__deps: ['$Pomuru'],
  pomuru_tone: function(frequency, duration) {
    var audio = Pomuru.audio;
    // Once resumed (it may still be starting: the tone then waits for it).
    if (!audio || !Pomuru.resumed || audio.state === 'closed') return -1;
    Pomuru.run();
    var rate = audio.sampleRate;
    var count = Math.floor(rate * duration / 1000);
    if (count <= 0) return -1;
    var buffer = audio.createBuffer(1, count, rate);
    var wave = buffer.getChannelData(0);
    var fade = Math.min(Math.floor(rate / 1000) * 3, Math.floor(count / 2));
    var amplitude = 0.25;
    for (var i = 0; i < count; ++i) {
      var high = Math.floor(2 * i * frequency / rate) % 2 === 0;
      var gain = fade > 0 ? Math.min(1, (i + 1) / fade, (count - i) / fade) : 1;
      wave[i] = (high ? 1 : -1) * amplitude * gain;
    }
    var source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(Pomuru.gain);
    // With the next quantum the audio renders (no margin: a start already
    // passed is played from the quantum after), or straight behind the tone
    // before; on a sample, as a start between two would play the wave
    // interpolated.
    var start = Math.ceil(Math.max(audio.currentTime, Pomuru.toneEnd) * rate) / rate;
    source.start(start);
    Pomuru.toneEnd = start + count / rate;
    Pomuru.restLater();
    return (Pomuru.toneEnd - audio.currentTime) * 1000;
  },
});
