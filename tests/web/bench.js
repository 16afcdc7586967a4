// The page's speed figures, each beside its goal, in headless Chromium on
// this machine (its load average with each):
//   the page's bytes as a browser loads them (gzip), navigation to the
//   first frame, key to the sound of its tone (the first tone and later
//   ones), a tick's redraw and present against copying the canvas's rows, and the CPU
//   the browser's processes take while the game idles at its 600 ms tick.
// A benchmark, not a test: a missed goal prints MISSED; a figure that cannot
// be had makes the exit status 1.
//   POMURU_PICTURES=DIR node tests/web/bench.js PAGE_DIR PLANNER_JS [SECONDS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {Browser, sleep} = require('./browser.js');
const {serve} = require('../../backends/web/serve.js');
const {PageHelpers} = require('./field.js');

const [page, plannerFile, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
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

// The CPU times (in USER_HZ ticks) of the browser's whole process group, by
// kind of process: the browser, its GPU process (Viz, the compositor's
// display side, in software here), the renderers (the page's, and the
// browser's own UI's, "top-chrome-webui"), and each utility service.
function CpuTicks(pid) {
  const kinds = {};
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[2]) !== pid) continue;
      const cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
      const kind = cmd.includes('--top-chrome-webui') ? 'browser UI renderer'
        : (cmd.match(/--utility-sub-type=([a-z]+)/) || cmd.match(/--type=([a-z-]+)/) || [0, 'browser'])[1];
      kinds[kind] = (kinds[kind] || 0) + Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* gone */ }
  }
  return kinds;
}

// The share of a core each kind took over `seconds`, and all together.
async function CpuShares(b, seconds) {
  const hz = 100;  // USER_HZ, the unit of /proc's CPU times
  const t0 = Date.now(), c0 = CpuTicks(b.child.pid);
  await sleep(seconds * 1000);
  const c1 = CpuTicks(b.child.pid), elapsed = (Date.now() - t0) / 1000, shares = {all: 0};
  for (const k of Object.keys(c1)) {
    shares[k] = (c1[k] - (c0[k] || 0)) / hz / elapsed * 100;
    shares.all += shares[k];
  }
  return shares;
}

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

  // Idle at the 600 ms tick: the page in a browser of its own (no probes,
  // nothing played before in it), once the browser's own start has settled,
  // and no key; the same browser on an empty page for what is the
  // browser's own; and, for scale, a bare page that only puts two cells
  // onto a canvas of the game's size at each 600 ms, as a tick's present
  // does, on the same kind of canvas.
  const idle = await Browser.launch();
  await sleep(3000);
  await idle.page('Page.navigate', {url});
  await sleep(2000);
  const game = await CpuShares(idle, seconds);
  await idle.page('Page.navigate', {url: 'about:blank'});
  await sleep(1000);
  const blank = await CpuShares(idle, seconds);
  const bare = `<canvas width=800 height=480></canvas><script>const x = document.querySelector('canvas').getContext('2d', {alpha: false, desynchronized: true});
    const cell = new ImageData(32, 32); cell.data.fill(255); let n = 0;
    setInterval(() => { n = (n + 1) % 20; x.putImageData(cell, n * 32, 64); x.putImageData(cell, (n + 5) % 20 * 32, 128); }, 600);</script>`;
  await idle.page('Page.navigate', {url: 'data:text/html,' + encodeURIComponent(bare)});
  await sleep(1000);
  const cells = await CpuShares(idle, seconds);
  await idle.close();
  const over = (a) => Object.keys(a).filter((k) => k !== 'all' && Math.abs(a[k] - (blank[k] || 0)) >= 0.05)
    .map((k) => `${k} ${(a[k] - (blank[k] || 0)).toFixed(2)}`).join(', ');
  console.log(`#### Idle at the 600 ms tick, ${seconds} s, the browser's processes together: ${game.all.toFixed(2)} % of a core, ` +
              `an empty page ${blank.all.toFixed(2)} %: the game's ${(game.all - blank.all).toFixed(2)} % (goal <= 1 %)  ${verdict(game.all - blank.all, 1)}   ${load()}`);
  console.log(`     over the empty page by process: ${over(game)}`);
  console.log(`     a bare page putting two cells at each 600 ms: ${cells.all.toFixed(2)} %, ${(cells.all - blank.all).toFixed(2)} % over the empty page (${over(cells)})   ${load()}`);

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

