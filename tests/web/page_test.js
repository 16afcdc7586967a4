// The page in headless Chromium, one case per run (its name the argument):
//   first_screen  the canvas, the first stage and the panel pixel for pixel, the tab's title and icon
//   keys          the arrows move and turn the creature and leave the page where it is
//   box           a stage's end shows the box; keys go nowhere, Enter closes it, the next stage follows
//   full_screen   Alt+Enter and back, and the browser leaving full screen by itself
//   tones         the tones' frequencies and durations read back from the page's audio
//   stage_clear   a scripted player clears a stage: its fanfare, its box, the next stage
//   background    a frozen (background) page comes back with no burst of ticks
//   repeats       a held key's repeats typed during a tone count as one key
//   closing_tones keys typed during a stage's closing tones answer neither its box nor the next stage
//   late_suspend  a tone typed while the audio's rest has yet to land sounds whole
// The page comes from POMURU_PAGE (the known stage's from POMURU_KNOWN_PAGE), the pictures (the build's .bmp files) from
// POMURU_PICTURES, the scripted player from POMURU_PLANNER.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {Browser, ReadPng, sleep} = require('./browser.js');
const {serve} = require('../../backends/web/serve.js');

const {Pictures, PageHelpers} = require('./field.js');
const Screen = {width: 1366, height: 712};

// What reaches the page's speakers: the node connected to the output is also
// recorded, sample by sample at its frame on the audio clock, by a worklet on
// the audio thread (which a busy page cannot hold up).
const AudioRecorder = `
window.pomuruAudio = {rate: 0, chunks: []};
const tap = URL.createObjectURL(new Blob([
  "registerProcessor('pomuru-tap', class extends AudioWorkletProcessor {" +
  "  process(inputs) { const c = inputs[0][0]; if (c) this.port.postMessage({f: currentFrame, s: Array.from(c)}); return true; } });"],
  {type: 'text/javascript'}));
const connect = AudioNode.prototype.connect;
AudioNode.prototype.connect = function(target, ...rest) {
  if (target instanceof AudioDestinationNode && !this.pomuruTapped) {
    this.pomuruTapped = true;
    const node = this, context = this.context;
    pomuruAudio.rate = context.sampleRate;
    window.pomuruAudioContext = context;
    context.audioWorklet.addModule(tap).then(() => {
      const w = new AudioWorkletNode(context, 'pomuru-tap');
      w.port.onmessage = (e) => pomuruAudio.chunks.push(e.data);
      connect.call(node, w);
      connect.call(w, context.destination);
    });
  }
  return connect.call(this, target, ...rest);
};
`;

// The tones in the recording: a tone's square wave never comes near zero
// but in the fades at its ends, so each run of samples away from zero is one
// tone, its frequency from its sign changes.
function Tones(audio) {
  const s = [];
  const first = audio.chunks.length ? audio.chunks[0].f : 0;
  for (const c of audio.chunks) for (let i = 0; i < c.s.length; ++i) s[c.f - first + i] = c.s[i];
  for (let i = 0; i < s.length; ++i) if (s[i] === undefined) s[i] = 0;
  const tones = [];
  for (let i = 0; i < s.length;) {
    if (Math.abs(s[i]) < 0.02) { ++i; continue; }
    let j = i, flips = 0;
    for (; j < s.length && Math.abs(s[j]) >= 0.02; ++j) if (j > i && (s[j] > 0) !== (s[j - 1] > 0)) ++flips;
    tones.push({hz: Math.round((flips + 1) / 2 / ((j - i) / audio.rate)), ms: Math.round((j - i) / audio.rate * 1000),
                startMs: i / audio.rate * 1000});
    i = j;
  }
  return tones;
}

// When each tone was started (on the page's clock), how long it is and its
// frequency, and
// when each key went down.
const ToneLog = `
window.pomuruTones = [];
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function(when, ...rest) {
  const c = this.context, late = Math.max(0, (when || 0) - c.currentTime) * 1000;
  const d = this.buffer.getChannelData(0);
  let flips = 0;
  for (let i = 1; i < d.length; ++i) flips += (d[i] > 0) !== (d[i - 1] > 0);
  pomuruTones.push({at: performance.now() + late, ms: this.buffer.duration * 1000, hz: Math.round(flips / 2 / this.buffer.duration)});
  return start.call(this, when, ...rest);
};
// Resolves once no tone started so far sounds. The game stands still while
// its tones sound; a read of the field meanwhile would only take the page's
// main thread from it, and a tone queued late leaves a gap in a sequence.
window.pomuruQuiet = () => new Promise((resolve) => {
  const wait = () => {
    const left = Math.max(0, ...pomuruTones.map((t) => t.at + t.ms)) - performance.now();
    if (left > 0) setTimeout(wait, left + 5); else resolve(true);
  };
  wait();
});
window.pomuruKeyTimes = [];
window.addEventListener('keydown', (e) => pomuruKeyTimes.push({key: e.key, repeat: e.repeat, at: performance.now()}), true);
`;

// The audio's suspend landing late, as on a busy machine, where the audio
// thread takes it some quanta after the page asked and the context reads
// 'running' until then: here it lands 60 ms after the next key, while the
// tone that key brings sounds. Resumes keep their order behind it.
const LateSuspend = `
window.pomuruSuspends = [];
{ const suspend = AudioContext.prototype.suspend, resume = AudioContext.prototype.resume;
  let chain = Promise.resolve();
  AudioContext.prototype.suspend = function() {
    const c = this, s = {asked: performance.now()};
    pomuruSuspends.push(s);
    const key = new Promise((r) => window.addEventListener('keydown', r, {once: true, capture: true}));
    return (chain = chain.then(() => key).then(() => new Promise((r) => setTimeout(r, 60))).then(() => {
      s.landed = performance.now();
      return suspend.call(c);
    }));
  };
  AudioContext.prototype.resume = function() { const c = this; return (chain = chain.then(() => resume.call(c))); };
}
`;

async function Open({scale = 1, audio = false, known = false, lateSuspend = false} = {}) {
  const server = await serve(known ? process.env.POMURU_KNOWN_PAGE : process.env.POMURU_PAGE);
  const b = await Browser.launch([`--screen-info={${Screen.width}x${Screen.height}}`, `--window-size=${Screen.width},${Screen.height}`]);
  b.server = server;
  b.url = `http://127.0.0.1:${server.address().port}/`;
  await b.page('Page.addScriptToEvaluateOnNewDocument', {source: PageHelpers + ToneLog + (audio ? AudioRecorder : '') + (lateSuspend ? LateSuspend : '')});
  // The page's viewport the whole screen, as a player's browser gives its
  // full-screen element: headless Chromium keeps rows of its window's frame
  // out of it, even in full screen.
  await b.page('Emulation.setDeviceMetricsOverride', {width: Screen.width, height: Screen.height, deviceScaleFactor: scale, mobile: false,
                                                      screenWidth: Screen.width, screenHeight: Screen.height});
  return b;
}

async function Close(b) {
  await b.close();
  b.server.close();
}

// Loads the page and waits for its first frame: the field and the panel.
async function FirstFrame(b) {
  await b.page('Page.navigate', {url: b.url});
  return b.until('(() => { const f = pomuruField(); return f && f.creature && f.mantis && pomuruWhite(650, 200, 150, 25) > 0 && f; })()',
                 20000, 'the first frame');
}

function Field(b) { return b.evaluate('pomuruField()'); }

// Until the field read back passes `test`; the field.
async function FieldUntil(b, test, what, timeoutMs = 3000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const f = await Field(b);
    if (f && test(f)) return f;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(f)}`);
    await sleep(15);
  }
}

// The cells of `rows` where neither read shows a mover (which hides its cell).
function Unmoved(rows, other) {
  return rows.map((r, y) => [...r].map((c, x) => ('PM'.includes(c) || 'PM'.includes(other[y][x]) ? '_' : c)).join(''));
}

const cases = {
  async first_screen() {
    let b, f;
    // The first tick comes 600 ms after the first frame: a page shown later
    // than that on a loaded machine is loaded again (at most three times).
    for (let attempt = 1; attempt <= 3; ++attempt) {
      b = await Open();
      f = await FirstFrame(b);
      if (f.mantis.x === 18 && f.mantis.y === 13 && f.creature.x === 1 && f.creature.y === 1) break;
      if (attempt < 3) { console.log(`attempt ${attempt}: the first tick came first`); await Close(b); }
    }
    console.log(f.rows.join('\n'));
    assert.deepStrictEqual(f.creature, {x: 1, y: 1, picture: 'POMURU2'});
    assert.deepStrictEqual(f.mantis, {x: 18, y: 13, picture: 'KAMAKIRI1'});
    assert.strictEqual(f.rows[0], '#'.repeat(20));
    assert.strictEqual(f.rows[14], '#'.repeat(20));
    for (const row of f.rows) assert.match(row, /^#[^?]{18}#$/);
    assert.ok(f.rows.join('').includes('o'), 'food on the field');
    for (const top of [100, 150, 200]) assert.ok(await b.evaluate(`pomuruWhite(650, ${top}, 150, 25)`) > 20, `text at y ${top}`);
    assert.strictEqual(await b.evaluate('pomuruWhite(640, 0, 10, 480)'), 0, 'nothing left of x 650');
    const canvas = await b.evaluate(`(() => { const c = pomuruCanvas(), s = getComputedStyle(c);
      return {w: c.width, h: c.height, cssW: c.getBoundingClientRect().width, rendering: s.imageRendering}; })()`);
    assert.deepStrictEqual(canvas, {w: 800, h: 480, cssW: 800, rendering: 'pixelated'});
    assert.strictEqual(await b.evaluate('document.title'), 'Pomuru');
    const icon = await b.evaluate(`new Promise((resolve) => { const i = new Image();
      i.onload = () => { const c = document.createElement('canvas'); c.width = i.width; c.height = i.height;
        const x = c.getContext('2d'); x.drawImage(i, 0, 0); const d = x.getImageData(0, 0, i.width, i.height).data, p = [];
        for (let k = 0; k < d.length; k += 4) p.push(d[k] << 16 | d[k + 1] << 8 | d[k + 2]); resolve(p); };
      i.src = document.querySelector('link[rel=icon]').href; })`);
    assert.deepStrictEqual(icon, Pictures.POMURU3, 'the tab icon is MAINICON');
    await b.screenshot(process.env.POMURU_SHOT_DIR ? path.join(process.env.POMURU_SHOT_DIR, 'windowed.png') : '/dev/null');
    await Close(b);

    // At a device-pixel ratio of 2 the canvas has twice the pixels each way,
    // each of the game's a 2 × 2 block, at the same size on the page.
    b = await Open({scale: 2});
    f = await FirstFrame(b).catch(() => null);
    const doubled = await b.until(`(() => { const c = pomuruCanvas(); if (!c || c.width !== 1600) return null;
      const d = c.getContext('2d').getImageData(0, 0, 1600, 960).data; let odd = 0, lit = 0;
      for (let y = 0; y < 960; y += 2) for (let x = 0; x < 1600; x += 2) {
        const i = 4 * (y * 1600 + x), r = 4 * 1600;
        for (const j of [4, r, r + 4]) odd += d[i] !== d[i + j] || d[i + 1] !== d[i + j + 1] || d[i + 2] !== d[i + j + 2];
        lit += d[i] + d[i + 1] + d[i + 2] > 0; }
      return {w: c.width, h: c.height, cssW: c.getBoundingClientRect().width, odd, lit: lit > 1000}; })()`, 5000, 'the doubled canvas');
    assert.deepStrictEqual(doubled, {w: 1600, h: 960, cssW: 800, odd: 0, lit: true});
    await Close(b);
  },

  async keys() {
    const b = await Open();
    await FirstFrame(b);
    await b.evaluate(`window.pomuruPrevented = []; window.addEventListener('keydown', (e) => pomuruPrevented.push(e.defaultPrevented));`);
    // Each arrow moves one cell unless a block is in the way, and turns the
    // creature whether or not it moves (the stage says which).
    let f = await Field(b);
    for (const [name, dx, picture] of [['Right', 1, 'POMURU2'], ['Left', -1, 'POMURU1'], ['Left', -1, 'POMURU1']]) {
      // Standing, not falling: a tick between the read and the key moves it
      // no more.
      f = await FieldUntil(b, (g) => g.creature && (g.rows[g.creature.y + 1][g.creature.x] === '#' || g.creature.picture === 'POMURU3'),
                           'the creature standing', 8000);
      const {x, y} = f.creature;
      const to = f.rows[y][x + dx] === '#' ? x : x + dx;
      await b.key(name);
      f = await FieldUntil(b, (g) => g.creature && g.creature.x === to && g.creature.y >= y && g.creature.picture === picture,
                           `${name} from (${x}, ${y}) to column ${to}, ${picture}`);
    }
    await b.key('Down');
    await b.key('Enter');
    await b.key('Space');
    assert.deepStrictEqual(await b.evaluate('pomuruPrevented'), [true, true, true, true, true, true]);
    assert.deepStrictEqual(await b.evaluate('[scrollX, scrollY]'), [0, 0]);
    await Close(b);
  },

  async box() {
    const b = await Open({audio: true});
    await FirstFrame(b);
    const before = await PlayToBox(b);
    await b.screenshot(process.env.POMURU_SHOT_DIR ? path.join(process.env.POMURU_SHOT_DIR, 'box.png') : '/dev/null');
    const box = await b.evaluate(`(() => { const b = pomuruBox(), c = b.querySelector('canvas'), r = b.getBoundingClientRect(),
        g = pomuruCanvas().getBoundingClientRect(), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let dark = 0; for (let i = 0; i < d.length; i += 4) dark += d[i] < 128;
      return {caption: b.querySelector('.caption').textContent, dark: dark > 50,
              centred: Math.abs((r.left + r.right) / 2 - (g.left + g.right) / 2) < 2 && Math.abs((r.top + r.bottom) / 2 - (g.top + g.bottom) / 2) < 2}; })()`);
    assert.deepStrictEqual(box, {caption: 'Pomuru', dark: true, centred: true});
    // Keys while the box is open go nowhere: not to the game, not past it.
    for (const k of ['Right', 'Left', 'Up']) await b.key(k);
    await b.key('Enter', {alt: true});
    await sleep(300);
    assert.ok(await b.evaluate('!!pomuruBox()'), 'the box stays open');
    assert.deepStrictEqual((await Field(b)).rows, before.rows, 'the stage behind the box unchanged');
    assert.strictEqual(await b.evaluate('document.fullscreenElement'), null);
    await b.key('Enter');
    await b.until('!pomuruBox()', 2000, 'the box to close');
    const next = await FieldUntil(b, (f) => f.creature && f.creature.x === 1 && f.creature.y === 1 && f.mantis, 'the next stage');
    assert.deepStrictEqual(next.creature, {x: 1, y: 1, picture: 'POMURU2'});
    assert.notDeepStrictEqual(next.rows, before.rows);
    await Close(b);
  },

  async full_screen() {
    const b = await Open();
    const windowed = await FirstFrame(b);
    await b.key('Enter', {alt: true});
    await b.until(`document.fullscreenElement && document.fullscreenElement.id === 'game' && pomuruCanvas().width === ${Screen.width}`, 3000, 'full screen');
    const full = await b.evaluate(`(() => { const c = pomuruCanvas(); return {w: c.width, h: c.height,
      panel: pomuruWhite(1093, 0, 10, c.height), title: pomuruWhite(1103, 150, 200, 40), score: pomuruWhite(1103, 300, 200, 30),
      field: pomuruPixel(0, 0)}; })()`);
    // The playfield in the left four fifths (1093 of 1366), the texts from 1103.
    assert.deepStrictEqual({w: full.w, h: full.h, panel: full.panel}, {w: Screen.width, h: Screen.height, panel: 0});
    assert.ok(full.title > 20 && full.score > 20, JSON.stringify(full));
    assert.strictEqual(full.field, Pictures.BLOCK[0], 'the stretched wall at the top left');
    // The capture of the whole screen is the canvas, pixel for pixel, where
    // no tick changed the canvas between its reads before and after (each a
    // PNG of it, quick to take): taken a little after a tick, as the browser
    // shows a put a frame or so after it.
    const read = async () => Buffer.from((await b.evaluate('pomuruCanvas().toDataURL()')).split(',')[1], 'base64');
    await b.evaluate('window.pomuruBefore = pomuruCanvas().toDataURL()');
    await b.until('pomuruCanvas().toDataURL() !== pomuruBefore', 2000, 'a tick');
    await sleep(100);
    const pngs = [await read(), await b.screenshot(process.env.POMURU_SHOT_DIR ? path.join(process.env.POMURU_SHOT_DIR, 'full-screen.png') : '/dev/null'),
                  await read()];
    const [before, shot, after] = [ReadPng(pngs[0]).pixels, ReadPng(pngs[1]), ReadPng(pngs[2]).pixels];
    assert.deepStrictEqual({width: shot.width, height: shot.height}, Screen, 'the capture is the whole screen');
    let still = 0, differing = 0;
    for (let i = 0; i < shot.pixels.length; ++i)
      if (before[i] === after[i]) { ++still; differing += shot.pixels[i] !== before[i]; }
    assert.ok(still > 0.9 * shot.pixels.length, `${still} pixels unchanged by ticks`);
    assert.strictEqual(differing, 0, `${differing} pixels of the capture are not the canvas's`);
    await b.key('Enter', {alt: true});
    await b.until('!document.fullscreenElement && pomuruCanvas().width === 800', 3000, 'the window back');
    let f = await FieldUntil(b, (f) => f.creature && f.mantis, 'the field back');
    assert.deepStrictEqual(Unmoved(f.rows, windowed.rows), Unmoved(windowed.rows, f.rows));
    // The browser leaves full screen by itself (Esc, F11): the game follows.
    await b.key('Enter', {alt: true});
    await b.until('!!document.fullscreenElement', 3000, 'full screen again');
    await b.evaluate('document.exitFullscreen()');
    await b.until('!document.fullscreenElement && pomuruCanvas().width === 800 && pomuruCanvas().height === 480', 3000, 'the window after leaving');
    f = await FieldUntil(b, (f) => f.creature && f.mantis, 'the field after leaving');
    await b.key('Enter', {alt: true});
    await b.until(`!!document.fullscreenElement && pomuruCanvas().width === ${Screen.width}`, 3000, 'full screen at the next Alt+Enter');
    await Close(b);
  },

  async tones() {
    const b = await Open({audio: true});
    await FirstFrame(b);
    // The scripted player eats, until the page has started an eating tone
    // (food the creature falls onto before the first key sounds nothing: a
    // browser lets a page sound only after a gesture).
    await PlayUntil(b, () => b.evaluate('pomuruTones.some((t) => Math.abs(t.hz - 1000) < 30)'), 20000);
    let tones = [];
    for (let waited = 0; waited < 3000 && !tones.some((t) => t.hz > 900); waited += 200) {
      await sleep(200);
      tones = Tones(await b.evaluate('pomuruAudio'));
    }
    console.log(JSON.stringify(tones));
    const eat = tones.find((t) => Math.abs(t.hz - 1000) < 30);
    assert.ok(eat, `the eating tone, 1000 Hz, among ${JSON.stringify(tones)} recorded; the page started ` +
              `${JSON.stringify(await b.evaluate('pomuruTones'))}, its audio ${await b.evaluate('window.pomuruAudioContext && pomuruAudioContext.state')}`);
    assert.ok(Math.abs(eat.ms - 125) <= 6, `the eating tone lasts ${eat.ms} ms`);
    await Close(b);
  },

  async stage_clear() {
    const b = await Open({audio: true});
    await FirstFrame(b);
    const scoreZero = await b.evaluate('pomuruWhite(650, 200, 150, 25)');
    for (let box = 1; ; ++box) {
      await b.evaluate('pomuruAudio.chunks = []');
      await PlayToBox(b, 90000);
      await sleep(300);
      const tones = Tones(await b.evaluate('pomuruAudio'));
      const last = tones.slice(-4);
      const clear = last.length === 4 && [800, 600, 800, 1000].every((hz, i) => Math.abs(last[i].hz - hz) < 0.03 * hz);
      if (clear) {
        console.log(JSON.stringify(tones));
        await b.screenshot(process.env.POMURU_SHOT_DIR ? path.join(process.env.POMURU_SHOT_DIR, 'stage-clear.png') : '/dev/null');
        for (const t of last) assert.ok(Math.abs(t.ms - 125) <= 6, `a fanfare tone lasts ${t.ms} ms`);
        // One after another with no gap.
        for (let i = 1; i < 4; ++i) assert.ok(Math.abs(last[i].startMs - last[i - 1].startMs - 125) <= 3, JSON.stringify(last));
        for (const t of tones.slice(0, -4)) assert.ok([1000, 50].some((hz) => Math.abs(t.hz - hz) < 0.05 * hz), `a tone of play: ${JSON.stringify(t)}`);
        await b.key('Enter');
        await b.until('!pomuruBox()', 2000, 'the box to close');
        const next = await FieldUntil(b, (f) => f.creature && f.creature.x === 1 && f.creature.y === 1 && f.mantis, 'the next stage');
        assert.ok(next.rows.join('').includes('o'));
        assert.notStrictEqual(await b.evaluate('pomuruWhite(650, 200, 150, 25)'), scoreZero, 'the score carries over');
        break;
      }
      console.log(`box ${box}: caught (${JSON.stringify(last.map((t) => t.hz))}); playing again`);
      assert.ok(box < 15, 'no clear in fifteen stages');
      await b.key('Enter');
      await b.until('!pomuruBox()', 2000, 'the box to close');
    }
    await Close(b);
  },

  async background() {
    const b = await Open();
    const f0 = await FirstFrame(b);
    // A background tab's timers are held back; frozen is the extreme of it.
    await b.page('Page.setWebLifecycleState', {state: 'frozen'});
    await sleep(3000);
    await b.page('Page.setWebLifecycleState', {state: 'active'});
    const f1 = await Field(b);
    // At most the one tick that was due when it froze, and one as it woke.
    assert.ok(Math.abs(f1.mantis.x - f0.mantis.x) <= 2 && Math.abs(f1.mantis.y - f0.mantis.y) <= 2, JSON.stringify([f0.mantis, f1.mantis]));
    // Ticks go on at their pace: the mantis moves again within two ticks.
    await FieldUntil(b, (f) => f.mantis && (f.mantis.x !== f1.mantis.x || f.mantis.y !== f1.mantis.y), 'a tick after waking', 1500);
    await b.key('Right');
    await FieldUntil(b, (f) => f.creature && (f.creature.x !== f1.creature.x || f.creature.picture === 'POMURU2'), 'a key after waking');
    await Close(b);
  },

  // Left alone on the known stage, the creature comes to rest out of the
  // stuck mantis's reach: the ticks go on and move nothing, and the page
  // puts nothing for them (the browser then makes no frame), until a key
  // moves the creature, whose cells alone are put.
  async idle() {
    const b = await Open({known: true});
    let f = await FirstFrame(b);
    for (let still = 0, end = Date.now() + 30000; still < 3;) {
      if (Date.now() > end) throw new Error(`the field never came to rest: ${JSON.stringify(f)}`);
      await sleep(600);
      const g = await Field(b);
      still = JSON.stringify(g) === JSON.stringify(f) ? still + 1 : 0;
      f = g;
    }
    await b.evaluate(`window.pomuruPuts = []; { const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function(image, x, y) {
        pomuruPuts.push([x, y, image.width, image.height]); return put.apply(this, arguments); }; }`);
    await sleep(3000);
    assert.deepStrictEqual(await b.evaluate('pomuruPuts'), [], 'put while no tick moved anything');
    assert.ok(!(await b.evaluate('pomuruBox()')), 'the game goes on');
    assert.deepStrictEqual(await Field(b), f);
    await b.key('Right');
    const g = await FieldUntil(b, (g) => g.creature && g.creature.x !== f.creature.x, 'the creature to move');
    assert.deepStrictEqual(Unmoved(g.rows, f.rows), Unmoved(f.rows, g.rows), 'only the movers changed');
    const puts = await b.evaluate('pomuruPuts');
    assert.ok(puts.length > 0 && puts.every(([, , w, h]) => w <= 66 && h <= 66), `the creature's cells alone: ${JSON.stringify(puts)}`);
    await Close(b);
  },

  async repeats() {
    // On the known stage, Rights one by one until food lies to the right,
    // with room beyond it: that Right eats, and its tone holds the game
    // still while Right is held down and repeats.
    const b = await Open({known: true});
    let f = await WalkToFood(b);
    const eat = {x: f.creature.x + 1, y: f.creature.y};
    const tones = (await b.evaluate('pomuruTones.length'));
    await b.keyDown('Right');
    // Sent back to back, each not waiting for the one before to be handled.
    await Promise.all([b.keyUp('Right'), b.keyDown('Right'), ...[1, 2, 3].map(() => b.keyDown('Right', {repeat: true})),
                       b.keyUp('Right')]);
    const log = await b.evaluate('({tones: pomuruTones, keys: pomuruKeyTimes})');
    const tone = log.tones[tones];
    assert.ok(tone && Math.abs(tone.ms - 125) < 2, `the eating tone: ${JSON.stringify(log.tones)}`);
    const held = log.keys.slice(-4);
    assert.ok(held.every((k) => k.at < tone.at + tone.ms - 30), `the held key's repeats came during the tone: ${JSON.stringify([tone, held])}`);
    // One cell on from the food, and no further.
    await FieldUntil(b, (g) => g.creature && g.creature.x === eat.x + 1, 'one cell on from the food');
    await sleep(700);
    f = await Field(b);
    assert.strictEqual(f.creature.x, eat.x + 1, `the repeats moved it on: ${JSON.stringify(f.creature)} from the food at ${JSON.stringify(eat)}`);
    await Close(b);
  },

  async late_suspend() {
    // The audio rests after a quiet second; a Right that eats comes before
    // that rest has landed: its tone sounds whole, at once.
    const b = await Open({audio: true, known: true, lateSuspend: true});
    await WalkToFood(b);
    const asked = await b.evaluate('pomuruSuspends.length');
    await b.until(`pomuruSuspends.length > ${asked}`, 5000, 'the audio to rest');
    await b.evaluate('pomuruAudio.chunks = []');
    await b.key('Right');
    const landed = await b.until('pomuruSuspends[pomuruSuspends.length - 1].landed', 3000, 'the rest to land');
    const key = (await b.evaluate('pomuruKeyTimes')).slice(-1)[0].at;
    assert.ok(key < landed && landed < key + 125, `the rest landed during the tone: key ${key}, landed ${landed}`);
    await sleep(500);
    // Each run of the 1000 Hz wave recorded (a resume may leave a gap of
    // whole quanta between two), together the tone's 125 ms.
    const tones = Tones(await b.evaluate('pomuruAudio'));
    const ms = tones.reduce((sum, t) => sum + t.ms, 0);
    assert.ok(tones.length && tones.every((t) => Math.abs(t.hz - 1000) < 30 || t.ms < 3), `the eating tone alone: ${JSON.stringify(tones)}`);
    assert.ok(Math.abs(ms - 125) <= 6, `the eating tone sounded ${ms} ms of its 125: ${JSON.stringify(tones)}`);
    await Close(b);
  },

  async closing_tones() {
    // The known stage's Rights bring its capture; an Enter and a Right typed
    // while its tones sound neither close the box nor reach the next stage.
    const b = await Open({known: true});
    await FirstFrame(b);
    for (let i = 0; i < Number(process.env.POMURU_KNOWN_RIGHTS); ++i) await b.key('Right');
    // The first of them: 50 Hz for 125 ms (a climb's is 80 ms).
    const tone = await b.until('pomuruTones.find((t) => Math.abs(t.hz - 50) < 5 && Math.abs(t.ms - 125) < 2)', 9000, 'the capture tones');
    await b.key('Enter');
    await b.key('Right');
    const keys = await b.evaluate('pomuruKeyTimes.slice(-2)');
    assert.ok(keys.every((k) => k.at < tone.at + 3 * 125 - 30), `typed during the tones: ${JSON.stringify([tone, keys])}`);
    await b.until('!!pomuruBox()', 3000, 'the box (an Enter typed during the tones closes it at once)');
    await sleep(400);
    assert.ok(await b.evaluate('!!pomuruBox()'), 'an Enter typed during the tones closed the box');
    await b.key('Enter');
    await b.until('!pomuruBox()', 2000, 'the box to close');
    await FieldUntil(b, (f) => f.creature && f.creature.x === 1 && f.creature.y === 1, 'the next stage');
    await sleep(400);
    assert.deepStrictEqual((await Field(b)).creature, {x: 1, y: 1, picture: 'POMURU2'}, 'a Right typed during the tones reached the next stage');
    await Close(b);
  },
};

// On the known stage, from the first frame to the cell left of food with
// room beyond it, so that the next Right eats; the field then. Every key but
// two is typed with the creature standing on a block, where the clock's ticks
// (600 ms: a fall, the mantis's step) leave it: (1, 1) falls onto (2, 2) at
// the first Right, a second reaches (3, 2), a third steps off into the hole
// at (4, 3), and a fourth, typed straight after it, carries the fall over to
// (5, 4), from where it lands on (5, 5), left of the food at (6, 5) with
// (7, 5) and (8, 5) open. The creature stands where each Right leaves it
// however many ticks come between (the mantis, stepping all the while, stays
// out of reach), but for two, each with a deadline of two ticks (1.2 s):
// the first, as the creature falls from (1, 1) from the first frame on
// (two ticks after it, it is in the hole at (1, 3), a block to its right),
// and the fourth, as
// at (4, 3) it is in the air, and only a Right typed within two ticks of the
// one before takes it into column 5. The known stage's
// test (tests/e2e/known_stage_test.cpp) plays the walk with the ticks
// anywhere else, and the cases' keys after it.
async function WalkToFood(b) {
  let f = await FirstFrame(b);
  const at = (x, y) => FieldUntil(b, (g) => g.creature && g.creature.x === x && g.creature.y === y,
                                  `the creature at (${x}, ${y})`);
  await b.key('Right');
  await at(2, 2);
  await b.key('Right');
  await at(3, 2);
  await b.key('Right');
  await b.key('Right');
  f = await at(5, 5);
  const {x, y} = f.creature;
  assert.ok(f.rows[y + 1][x] === '#' && f.rows[y][x + 1] === 'o' && f.rows[y][x + 2] !== '#' && f.rows[y][x + 3] !== '#',
            `standing left of food with room beyond it: ${JSON.stringify(f)}`);
  return f;
}

// The scripted player: the next key from the field the page shows, until `done`.
let planner = null;
async function Planner() {
  // The wasm given at once: this Emscripten would fetch it, which node's fetch refuses for a file.
  if (!planner) planner = await require(process.env.POMURU_PLANNER)({wasmBinary: fs.readFileSync(process.env.POMURU_PLANNER.replace(/\.js$/, '.wasm'))});
  return planner;
}

async function PlayUntil(b, done, timeoutMs = 60000) {
  const p = await Planner();
  const end = Date.now() + timeoutMs;
  while (!(await done())) {
    if (Date.now() > end) throw new Error('the scripted player ran out of time');
    await b.evaluate('pomuruQuiet()');
    const f = await Field(b);
    if (!f || !f.creature || !f.mantis) { await sleep(10); continue; }
    const key = p.ccall('pomuru_plan', 'number', ['string', 'number', 'number', 'number', 'number', 'number'],
                        [f.rows.join(''), f.creature.x, f.creature.y, f.mantis.x, f.mantis.y, f.creature.picture === 'POMURU3' ? 1 : 0]);
    const name = {37: 'Left', 38: 'Up', 39: 'Right'}[key];
    if (!name) continue;
    await b.key(name);
    // Each planned key changes the field: the next plan starts from that.
    const before = JSON.stringify(f);
    await b.evaluate('pomuruQuiet()');
    for (let i = 0; i < 20 && JSON.stringify(await Field(b)) === before; ++i) await sleep(5);
  }
}

// Plays until a box shows; the field as it was last seen before it.
async function PlayToBox(b, timeoutMs = 60000) {
  await PlayUntil(b, () => b.evaluate('!!pomuruBox()'), timeoutMs);
  return Field(b);
}

(async () => {
  const name = process.argv[2];
  if (!cases[name]) throw new Error(`no case ${name}; cases: ${Object.keys(cases).join(' ')}`);
  await cases[name]();
  console.log(`${name}: passed`);
  process.exit(0);
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
