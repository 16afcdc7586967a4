// The page's speed figures, each beside its goal, in headless Chromium on
// this machine (its load average with each):
//   the page's bytes as a browser loads them (gzip), navigation to the
//   first frame, key to the sound of its tone (the first tone and later
//   ones), a tick's redraw and present against copying the canvas's rows, and the CPU
//   the browser's processes take while the game idles at its 600 ms tick.
// A benchmark, not a test: a missed goal prints MISSED; a figure that cannot
// be had makes the exit status 1.
//   POMURU_PICTURES=DIR node tests/web/bench.js PAGE_DIR PLANNER_JS [SECONDS] [IDLE_SECONDS] [IDLE_ROUNDS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {Browser, sleep} = require('./browser.js');
const {serve} = require('../../backends/web/serve.js');
const {PageHelpers} = require('./field.js');
const {IdleShares, Describe, Bare} = require('./idle.js');

const [page, plannerFile, secondsArg, idleSecondsArg, idleRoundsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
const idleSeconds = Number(idleSecondsArg || 10), idleRounds = Number(idleRoundsArg || 5);
const load = () => `load ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} on ${os.cpus().length} cores`;
const verdict = (value, goal) => (value <= goal ? 'met' : 'MISSED');
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
let missing = 0;

// In the page: when each key went down, when the first frame was put, and
// the output with the audio clock's link to the page's.
const Probes = `
window.pomuruKeys = [];
window.addEventListener('keydown', () => pomuruKeys.push(performance.now()), true);
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function(...a) {
  if (window.pomuruFirstFrame === undefined) window.pomuruFirstFrame = performance.now();
  return put.apply(this, a);
};
window.pomuruSound = [];
const connect = AudioNode.prototype.connect;
const tap = URL.createObjectURL(new Blob([
  "registerProcessor('pomuru-onset', class extends AudioWorkletProcessor {" +
  "  constructor() { super(); this.loud = false; }" +
  "  process(inputs) { const c = inputs[0][0]; if (!c) return true;" +
  "    for (let i = 0; i < c.length; ++i) { const loud = Math.abs(c[i]) > 0.02;" +
  "      if (loud && !this.loud) this.port.postMessage((currentFrame + i) / sampleRate);" +
  "      if (loud) this.quiet = 0; else if (++this.quiet > sampleRate / 100) this.loud = false;" +
  "      if (loud) this.loud = true; } return true; } });"], {type: 'text/javascript'}));
AudioNode.prototype.connect = function(target, ...rest) {
  if (target instanceof AudioDestinationNode && !this.pomuruTapped) {
    this.pomuruTapped = true;
    const node = this, context = this.context;
    context.audioWorklet.addModule(tap).then(() => {
      const w = new AudioWorkletNode(context, 'pomuru-onset');
      w.port.onmessage = (e) => pomuruSound.push(e.data);
      window.pomuruAudioContext = context;
      connect.call(node, w);
      connect.call(w, context.destination);
    });
  }
  return connect.call(this, target, ...rest);
};
`;

(async () => {
  // The page's bytes, as a server that compresses would send them.
  let bytes = 0;
  for (const f of ['index.html', 'pomuru.js', 'pomuru.wasm']) bytes += zlib.gzipSync(fs.readFileSync(path.join(page, f)), {level: 9}).length;
  console.log(`#### The page, everything it loads, gzip -9: ${(bytes / 1024).toFixed(1)} KB (goal <= 200 KB)  ${verdict(bytes, 200 * 1024)}`);

  const server = await serve(page);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // Navigation to the first frame: a browser of its own for each of ten
  // (nothing of the page's yet in its processes, as for a new visitor),
  // then ten more in one browser.
  const navigations = 10, cold = [];
  for (let i = 0; i < navigations; ++i) {
    const fresh = await Browser.launch();
    await fresh.page('Page.addScriptToEvaluateOnNewDocument', {source: Probes});
    await fresh.page('Page.navigate', {url});
    cold.push(await fresh.until('window.pomuruFirstFrame', 10000, 'the first frame'));
    await fresh.close();
  }
  const b = await Browser.launch();
  await b.page('Page.addScriptToEvaluateOnNewDocument', {source: PageHelpers + Probes});
  const frames = [];
  for (let i = 0; i < navigations; ++i) {
    await b.page('Page.navigate', {url});
    frames.push(await b.until('window.pomuruFirstFrame', 5000, 'the first frame'));
  }
  const range = (a) => `${Math.min(...a).toFixed(0)}-${Math.max(...a).toFixed(0)}`;
  console.log(`#### Navigation to the first frame, headless Chromium, median of ${navigations} each: a fresh browser ${median(cold).toFixed(0)} ms (${range(cold)}), ` +
              `${verdict(median(cold), 500)}; the same browser again ${median(frames).toFixed(0)} ms (${range(frames)}) (goal <= 500 ms)  ${verdict(median(frames), 500)}   ${load()}`);

  // Key to sound: the scripted player plays; each tone's onset against the
  // key before it.
  const Planner = require(path.resolve(plannerFile));
  const p = await Planner({wasmBinary: fs.readFileSync(path.resolve(plannerFile).replace(/\.js$/, '.wasm'))});
  await b.page('Page.navigate', {url});
  await b.until('window.pomuruFirstFrame', 5000, 'the first frame');
  const end = Date.now() + seconds * 1000;
  const names = {37: 'Left', 38: 'Up', 39: 'Right'};
  while (Date.now() < end && (await b.evaluate('pomuruSound.length')) < 12) {
    const f = await b.evaluate('pomuruField()');
    if (!f || !f.creature || !f.mantis) { await sleep(20); continue; }
    if (await b.evaluate("!!document.querySelector('.box')")) { await b.key('Enter'); await sleep(100); continue; }
    const key = p.ccall('pomuru_plan', 'number', ['string', 'number', 'number', 'number', 'number', 'number'],
      [f.rows.join(''), f.creature.x, f.creature.y, f.mantis.x, f.mantis.y, f.creature.picture === 'POMURU3' ? 1 : 0]);
    if (names[key]) await b.key(names[key]);
    await sleep(60);
  }
  // Onsets on the audio clock, brought onto the page's by its link now.
  const keys = await b.evaluate('pomuruKeys');
  const sounds = await b.evaluate(`(() => { const o = pomuruAudioContext.getOutputTimestamp();
    return pomuruSound.map((t) => o.performanceTime + (t - o.contextTime) * 1000); })()`);
  const lag = sounds.map((s) => s - Math.max(...keys.filter((k) => k <= s + 1)));
  if (lag.length < 2) {
    console.log('#### Key to tone: no figures (the player made fewer than two tones)');
    missing++;
  } else {
    const later = lag.slice(1);
    console.log(`#### Key to the sound of its tone (output time), ${lag.length} tones: the first ${lag[0].toFixed(0)} ms (goal <= 50 ms)  ${verdict(lag[0], 50)}; ` +
                `later median ${median(later).toFixed(0)}, worst ${Math.max(...later).toFixed(0)} ms (goal <= 105 ms)  ${verdict(Math.max(...later), 105)}   ${load()}`);
  }

  // Idle at the 600 ms tick (tests/web/idle.js): the page, no key, and for
  // scale a bare page that only puts two cells at each 600 ms, each in turn
  // with an empty page in a browser of its own (no probes, nothing played
  // before in it), round after round.
  const idle = await Browser.launch();
  const shares = await IdleShares(idle, {game: url, bare: Bare}, {rounds: idleRounds, seconds: idleSeconds});
  await idle.close();
  const game = Describe(shares.game);
  console.log(`#### Idle at the 600 ms tick, ${idleSeconds} s a window, over an empty page: ${game.text} (goal <= 1 %)  ${verdict(game.median, 1)}   ${load()}`);
  console.log(`     a bare page putting two cells at each 600 ms: ${Describe(shares.bare).text}   ${load()}`);

  // A tick's redraw and present (tests/web/present_bench.cpp, on the
  // page's backend in a page of its own) against copying the client area's
  // rows in the same program: twelve runs of each, taken in turn, of at
  // least 50 ms each.
  const bench = await serve(path.join(path.dirname(plannerFile), 'present'));
  await b.page('Page.navigate', {url: `http://127.0.0.1:${bench.address().port}/`});
  await b.until('window.pomuruFirstFrame && Module._pomuru_bench_tick', 10000, 'the bench page');
  const runs = await b.evaluate(`(() => { const run = (f) => { let n = 1; for (;;) { const s = performance.now(); const t = f(n);
      if (performance.now() - s >= 50) return t; n *= 2; } };
    const tick = [], rows = []; for (let r = 0; r < 12; ++r) { tick.push(run(Module._pomuru_bench_tick)); rows.push(run(Module._pomuru_bench_rows)); }
    return {tick, rows}; })()`);
  const tick = median(runs.tick), rows = median(runs.rows), ratio = tick / rows;
  console.log(`#### A tick's redraw + present in the page, median of 12: ${(tick * 1000).toFixed(1)} us (${range(runs.tick.map((t) => t * 1000))}); ` +
              `memcpy of the 800 x 480 x 4 rows: ${(rows * 1000).toFixed(1)} us; ratio ${ratio.toFixed(2)} (goal <= 4)  ${verdict(ratio, 4)}   ${load()}`);
  bench.close();

  await b.close();
  server.close();
  process.exit(missing ? 1 : 0);
})().catch((e) => { console.error(e.stack || e); process.exit(1); });

