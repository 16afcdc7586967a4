// Where an idle page's CPU goes, in Chromium's own terms: a trace of the
// page left alone (no key), summed per process and thread from the trace's
// thread times, with how often the page's code woke and how many frames the
// browser made, per second.
//   node tests/web/idle_trace.js PAGE_DIR|URL [SECONDS] [TRACE.json]
// PAGE_DIR is served on 127.0.0.1; a URL (data:, about:blank) is opened as
// it is. TRACE.json keeps the trace for chrome://tracing or Perfetto.
'use strict';
const fs = require('fs');
const {Browser, sleep} = require('./browser.js');
const {serve} = require('../../backends/web/serve.js');

const [target, secondsArg, keep] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const Categories = ['toplevel', 'cc', 'viz', 'blink', 'v8', 'gpu', 'renderer.scheduler',
                    'disabled-by-default-devtools.timeline'];
// The events counted, each a step of a frame or of the page's own code.
const Counted = {
  'TimerBase::run': 'timers run in the page',
  'FireAnimationFrame': 'animation frames run in the page',
  'ProxyMain::BeginMainFrame': 'main-thread frames (style, layout, paint, commit)',
  'CanvasResourceDispatcher::DispatchFrame': 'canvas frames sent straight to the compositor',
  'ExternalBeginFrameSource::OnBeginFrame': 'begin-frames taken by a compositor',
  'Display::DrawAndSwap': 'frames drawn by Viz',
};

(async () => {
  let url = target, server = null;
  if (!/^(data:|about:|https?:)/.test(target)) {
    server = await serve(target);
    url = `http://127.0.0.1:${server.address().port}/`;
  }
  const b = await Browser.launch();
  await b.page('Page.navigate', {url});
  await sleep(3000);
  const events = [];
  b.listeners.push((m) => { if (m.method === 'Tracing.dataCollected') events.push(...m.params.value); });
  const complete = new Promise((resolve) => b.listeners.push((m) => { if (m.method === 'Tracing.tracingComplete') resolve(); }));
  await b.send('Tracing.start', {transferMode: 'ReportEvents', traceConfig: {includedCategories: Categories}});
  await sleep(seconds * 1000);
  await b.send('Tracing.end');
  await complete;
  const kinds = b.processes();
  await b.close();
  if (server) server.close();
  if (keep) fs.writeFileSync(keep, JSON.stringify({traceEvents: events}));

  const names = new Map();
  for (const e of events) {
    if (e.ph !== 'M') continue;
    // By the kind of process, which tells the browser UI's renderer from the page's.
    if (e.name === 'process_name') names.set(e.pid, kinds.has(e.pid) ? kinds.get(e.pid).kind : e.args.name);
    if (e.name === 'thread_name') names.set(`${e.pid}/${e.tid}`, e.args.name);
  }
  // Thread time of the outermost slices only (a slice's children are in it).
  const byThread = new Map();
  for (const e of events) if (e.ph === 'X' && e.dur !== undefined) {
    const k = `${e.pid}/${e.tid}`;
    if (!byThread.has(k)) byThread.set(k, []);
    byThread.get(k).push(e);
  }
  const cpu = new Map();
  for (const [k, slices] of byThread) {
    const process = names.get(Number(k.split('/')[0])) || '?', thread = names.get(k) || '?';
    // The tracing service and the tracing threads are the trace's own cost.
    if (/tracing/i.test(process) || thread === 'PerfettoTrace') continue;
    slices.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    let end = -Infinity, sum = 0;
    for (const s of slices) if (s.ts >= end) { sum += s.tdur !== undefined ? s.tdur : s.dur; end = s.ts + s.dur; }
    const key = `${process}: ${thread}`;
    cpu.set(key, (cpu.get(key) || 0) + sum);
  }
  const perSecond = (us) => (us / 1000 / seconds).toFixed(2);
  console.log(`${url.slice(0, 60)}, ${seconds} s traced; thread time in ms per second (1 ms/s is 0.1 % of a core):`);
  let total = 0;
  for (const [k, us] of [...cpu].sort((a, b) => b[1] - a[1])) {
    total += us;
    if (us / seconds >= 100) console.log(`  ${perSecond(us).padStart(7)}  ${k}`);
  }
  console.log(`  ${perSecond(total).padStart(7)}  all (${(total / 1e4 / seconds).toFixed(2)} % of a core)`);
  const counts = new Map();
  for (const e of events) if (e.ph === 'X' && Counted[e.name]) {
    const k = `${e.name} in ${names.get(e.pid)}`;
    counts.set(k, (counts.get(k) || 0) + 1);
  }
  for (const [k, n] of [...counts].sort()) console.log(`  ${(n / seconds).toFixed(2).padStart(7)} /s  ${k} (${Counted[k.split(' in ')[0]]})`);
  process.exit(0);
})().catch((e) => { console.error(e.stack || e); process.exit(1); });
