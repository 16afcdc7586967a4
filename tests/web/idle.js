// The CPU an idle page makes the browser take, as a share of a core. The
// pages take turns in one browser, round after round, each round's order
// turned by one so that no page always follows the same one; each is
// measured over a window of its own once it has settled. A page's figure
// for a round is its window less the empty page's (about:blank) in the same
// round, and the figure is the median over the rounds, with their range.
// Counted: every process of the browser, less two that work at times of
// their own and not for the page, given apart: the browser UI's renderer,
// which draws the browser's own pages (idle_trace.js gives its thread time
// on the page and on about:blank alike), and the on-device model service,
// which the browser starts a few minutes after its launch with no page open.
//   node tests/web/idle.js PAGE_DIR [SECONDS] [ROUNDS] [bare]
// `bare` adds, for scale, a page that only puts two cells onto a canvas of
// the game's size at each 600 ms, as a tick's present does.
'use strict';
const os = require('os');
const {Browser, sleep} = require('./browser.js');

const Blank = 'about:blank';
const Apart = ['browser UI renderer', 'on_device_model'];
const Hz = 100;  // USER_HZ, the unit of /proc's CPU times
const Settle = 3000;

const Bare = 'data:text/html,' + encodeURIComponent(
  `<canvas width=800 height=480></canvas><script>const x = document.querySelector('canvas').getContext('2d', {alpha: false, desynchronized: true});
   const cell = new ImageData(32, 32); cell.data.fill(255); let n = 0;
   setInterval(() => { n = (n + 1) % 20; x.putImageData(cell, n * 32, 64); x.putImageData(cell, (n + 5) % 20 * 32, 128); }, 600);</script>`);

// The share of a core each kind of process took over `seconds`; a process
// started during the window counts from its start.
async function Window(b, seconds) {
  const t0 = Date.now(), p0 = b.processes();
  await sleep(seconds * 1000);
  const p1 = b.processes(), elapsed = (Date.now() - t0) / 1000, kinds = {};
  for (const [pid, {kind, ticks}] of p1) {
    const before = p0.has(pid) ? p0.get(pid).ticks : 0;
    kinds[kind] = (kinds[kind] || 0) + (ticks - before) / Hz / elapsed * 100;
  }
  return kinds;
}

const counted = (kinds) => Object.keys(kinds).filter((k) => !Apart.includes(k)).reduce((s, k) => s + kinds[k], 0);
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

// `pages` maps a name to a URL; each name's figures over the empty page:
// {rounds: [counted share less the empty page's, each round], kinds: {kind: [the same by kind]}}.
async function IdleShares(b, pages, {rounds = 5, seconds = 10} = {}) {
  const names = [Blank, ...Object.keys(pages)], urls = {[Blank]: Blank, ...pages}, out = {};
  for (const n of Object.keys(pages)) out[n] = {rounds: [], kinds: {}};
  // Each page once first, unmeasured: the services a page starts (audio,
  // storage) start then, not in the first round.
  for (const n of names) {
    await b.page('Page.navigate', {url: urls[n]});
    await sleep(Settle);
  }
  for (let r = 0; r < rounds; ++r) {
    const order = names.map((_, i) => names[(i + r) % names.length]), got = {};
    for (const n of order) {
      await b.page('Page.navigate', {url: urls[n]});
      await sleep(Settle);
      got[n] = await Window(b, seconds);
    }
    const blank = got[Blank];
    for (const n of Object.keys(pages)) {
      out[n].rounds.push(counted(got[n]) - counted(blank));
      for (const k of new Set([...Object.keys(got[n]), ...Object.keys(blank)])) {
        (out[n].kinds[k] = out[n].kinds[k] || []).push((got[n][k] || 0) - (blank[k] || 0));
      }
    }
  }
  return out;
}

// A figure in words: the median over the rounds, their range and each,
// then by kind of process (the medians, the uncounted one last).
function Describe(figure) {
  const f = (v) => v.toFixed(2);
  const r = figure.rounds;
  const apart = (k) => Apart.includes(k);
  const kinds = Object.keys(figure.kinds).sort((a, b) => apart(a) - apart(b) || a.localeCompare(b))
    .filter((k) => apart(k) || figure.kinds[k].some((v) => Math.abs(v) >= 0.05))
    .map((k) => `${apart(k) ? `not counted: ${k}` : k} ${f(median(figure.kinds[k]))}`);
  return {median: median(r), text: `median ${f(median(r))} % of a core over ${r.length} rounds, range ${f(Math.min(...r))} to ${f(Math.max(...r))} ` +
          `(${r.map(f).join(' ')}); by process: ${kinds.join(', ')}`};
}

module.exports = {IdleShares, Describe, Bare};

if (require.main === module) {
  const {serve} = require('../../backends/web/serve.js');
  const [dir, secondsArg, roundsArg, bare] = process.argv.slice(2);
  (async () => {
    const server = await serve(dir);
    const b = await Browser.launch();
    const pages = {game: `http://127.0.0.1:${server.address().port}/`};
    if (bare) pages.bare = Bare;
    const shares = await IdleShares(b, pages, {seconds: Number(secondsArg || 10), rounds: Number(roundsArg || 5)});
    await b.close();
    server.close();
    const load = os.loadavg().map((l) => l.toFixed(2)).join(' ');
    for (const [n, figure] of Object.entries(shares)) console.log(`${n} over the empty page: ${Describe(figure).text}   load ${load}`);
    process.exit(0);
  })().catch((e) => { console.error(e.stack || e); process.exit(1); });
}
