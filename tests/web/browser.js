// Headless Chromium driven through the DevTools protocol over a pipe, with
// no module beyond node's own.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

class Browser {
  // Starts Chromium with a profile of its own; `args` are added to its flags.
  static async launch(args = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pomuru-chromium-'));
    const binary = process.env.CHROMIUM || '/usr/bin/chromium';
    const flags = ['--headless=new', '--remote-debugging-pipe', '--no-first-run', '--no-default-browser-check',
                   `--user-data-dir=${profile}`, '--disable-gpu', '--window-size=1366,768',
                   '--disable-background-networking', '--disable-extensions', ...args];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    // A process group of its own, so that its helpers end with it.
    const child = spawn(binary, flags, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true});
    child.stderr.on('data', (d) => { if (process.env.POMURU_CHROMIUM_LOG) process.stderr.write(d); });
    const b = new Browser(child, profile);
    const {targetInfos} = await b.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    const {sessionId} = await b.send('Target.attachToTarget', {targetId: page.targetId, flatten: true});
    b.session = sessionId;
    await b.page('Page.enable');
    await b.page('Runtime.enable');
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.console = [];
    let buffer = '';
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString();
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.waiting.has(message.id)) {
          const {resolve, reject} = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          if (message.method === 'Runtime.consoleAPICalled')
            this.console.push(message.params.args.map((a) => a.value).join(' '));
          if (message.method === 'Runtime.exceptionThrown')
            this.console.push('exception: ' + JSON.stringify(message.params.exceptionDetails));
          for (const l of this.listeners) l(message);
        }
      }
    });
  }

  send(method, params = {}, sessionId) {
    const id = this.next++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject}));
  }

  page(method, params) { return this.send(method, params, this.session); }

  // The value of an expression in the page (awaited if a promise).
  async evaluate(expression) {
    const r = await this.page('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }

  // Polls `expression` until it is truthy; its value.
  async until(expression, timeoutMs = 5000, what = expression) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.evaluate(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(20);
    }
  }

  // A key pressed (and released unless `hold`), as the keyboard sends it.
  async key(name, {alt = false, shift = false, ctrl = false, hold = false, release = true} = {}) {
    const k = Keys[name];
    const modifiers = (alt ? 1 : 0) | (ctrl ? 2 : 0) | (shift ? 8 : 0);
    const base = {key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk, modifiers};
    if (!release || !hold) {
      await this.page('Input.dispatchKeyEvent', {type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text, ...base});
    }
    if (release && !hold) await this.page('Input.dispatchKeyEvent', {type: 'keyUp', ...base});
  }

  async keyDown(name, options = {}) {
    const k = Keys[name];
    const modifiers = (options.alt ? 1 : 0) | (options.ctrl ? 2 : 0) | (options.shift ? 8 : 0);
    await this.page('Input.dispatchKeyEvent', {type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text, key: k.key,
      code: k.code, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk, modifiers, autoRepeat: !!options.repeat});
  }

  async keyUp(name) {
    const k = Keys[name];
    await this.page('Input.dispatchKeyEvent', {type: 'keyUp', key: k.key, code: k.code, windowsVirtualKeyCode: k.vk,
                                               nativeVirtualKeyCode: k.vk});
  }

  // A PNG of the page's viewport, written to `file`; the PNG.
  async screenshot(file) {
    const {data} = await this.page('Page.captureScreenshot', {format: 'png'});
    const png = Buffer.from(data, 'base64');
    fs.writeFileSync(file, png);
    return png;
  }

  // The browser's processes (its process group), each by pid with its kind
  // and the CPU time it has taken so far (utime + stime, in USER_HZ ticks):
  // the browser, its GPU process (Viz, the compositor's display side, in
  // software here), the renderers (the pages', and the browser UI's own,
  // "top-chrome-webui"), and each utility service by its sub-type.
  processes() {
    const found = new Map();
    for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try {
        const stat = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        if (Number(fields[2]) !== this.child.pid) continue;
        const cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8');
        const kind = cmd.includes('--top-chrome-webui') ? 'browser UI renderer'
          : (cmd.match(/--utility-sub-type=([a-z_]+)/) || cmd.match(/--type=([a-z-]+)/) || [0, 'browser'])[1];
        found.set(Number(p), {kind, ticks: Number(fields[11]) + Number(fields[12])});
      } catch (e) { /* gone */ }
    }
    return found;
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), sleep(2000)]); } catch (e) { /* gone already */ }
    const gone = new Promise((r) => (this.child.exitCode !== null ? r() : this.child.once('exit', r)));
    try { process.kill(-this.child.pid, 'SIGKILL'); } catch (e) { /* gone already */ }
    await gone;
    await sleep(100);  // its helpers, killed with it, let go of the profile
    fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
  }
}

const Keys = {
  Left: {key: 'ArrowLeft', code: 'ArrowLeft', vk: 37},
  Up: {key: 'ArrowUp', code: 'ArrowUp', vk: 38},
  Right: {key: 'ArrowRight', code: 'ArrowRight', vk: 39},
  Down: {key: 'ArrowDown', code: 'ArrowDown', vk: 40},
  Enter: {key: 'Enter', code: 'Enter', vk: 13, text: '\r'},
  Escape: {key: 'Escape', code: 'Escape', vk: 27},
  Space: {key: ' ', code: 'Space', vk: 32, text: ' '},
};

// An 8-bit RGB or RGBA PNG, as Chromium writes its screenshots, into
// {width, height, pixels: 0xRRGGBB top-down}.
function ReadPng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), type = png[25];
  if (png[24] !== 8 || (type !== 2 && type !== 6) || png[28] !== 0) throw new Error('not an 8-bit RGB(A) PNG');
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), name = png.toString('latin1', at + 4, at + 8);
    if (name === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const rows = Buffer.alloc(stride * height), pixels = new Uint32Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? rows[y * stride + i - bpp] : 0, b = y ? rows[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y ? rows[(y - 1) * stride + i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + i] = (line[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = y * stride + x * bpp;
      pixels[y * width + x] = rows[o] << 16 | rows[o + 1] << 8 | rows[o + 2];
    }
  }
  return {width, height, pixels};
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

module.exports = {Browser, ReadPng, sleep};
