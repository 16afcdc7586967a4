// Reading the page's playfield back into the game's own alphabet, exactly:
// each cell one of the build's pictures or black.
'use strict';
const fs = require('fs');
const path = require('path');

const Names = ['POMURU1', 'POMURU2', 'POMURU3', 'KAMAKIRI1', 'KAMAKIRI2', 'BLOCK', 'ESA', 'ITO'];

// A 4-bit bitmap file's 32 × 32 pixels as 0xRRGGBB, top-down.
function ReadBitmap(file) {
  const b = fs.readFileSync(file);
  const offset = b.readUInt32LE(10), palette = 14 + b.readUInt32LE(14);
  const out = [];
  for (let y = 0; y < 32; ++y)
    for (let x = 0; x < 32; ++x) {
      const byte = b[offset + (31 - y) * 16 + (x >> 1)];
      const i = x & 1 ? byte & 15 : byte >> 4;
      out.push(b[palette + 4 * i + 2] << 16 | b[palette + 4 * i + 1] << 8 | b[palette + 4 * i]);
    }
  return out;
}
// The build's pictures (POMURU_PICTURES, the .bmp files spritegen writes).
const Pictures = Object.fromEntries(Names.map((n) => [n, ReadBitmap(path.join(process.env.POMURU_PICTURES, n + '.bmp'))]));

// In the page: the main canvas's pixels read back into cells, each an exact
// picture or black ('?' otherwise), and the movers.
const PageHelpers = `
window.PomuruPictures = ${JSON.stringify(Pictures)};
window.pomuruCanvas = () => document.querySelector('#game > canvas.screen');
window.pomuruPixel = (x, y) => {
  const d = pomuruCanvas().getContext('2d').getImageData(x, y, 1, 1).data;
  return d[0] << 16 | d[1] << 8 | d[2];
};
window.pomuruField = (cell = 32) => {
  const c = pomuruCanvas();
  if (!c || c.width < 20 * cell) return null;
  const d = c.getContext('2d').getImageData(0, 0, 20 * cell, 15 * cell).data;
  const w = 20 * cell, rows = [], movers = {};
  const letters = {BLOCK: '#', ESA: 'o', ITO: '|', POMURU1: 'P', POMURU2: 'P', POMURU3: 'P', KAMAKIRI1: 'M', KAMAKIRI2: 'M'};
  for (let y = 0; y < 15; ++y) {
    let row = '';
    for (let x = 0; x < 20; ++x) {
      let found = '?';
      const at = (px, py) => { const i = 4 * ((y * cell + py * cell / 32) * w + x * cell + px * cell / 32); return d[i] << 16 | d[i + 1] << 8 | d[i + 2]; };
      let black = true;
      for (let i = 0; i < 1024 && black; ++i) black = at(i & 31, i >> 5) === 0;
      if (black) found = '.';
      else for (const [name, p] of Object.entries(PomuruPictures)) {
        let same = true;
        for (let i = 0; i < 1024 && same; ++i) same = at(i & 31, i >> 5) === p[i];
        if (same) { found = letters[name]; if (found === 'P') movers.creature = {x, y, picture: name};
                    if (found === 'M') movers.mantis = {x, y, picture: name}; break; }
      }
      row += found;
    }
    rows.push(row);
  }
  return {rows, ...movers};
};
// White pixels of the canvas in a rectangle.
window.pomuruWhite = (left, top, width, height) => {
  const d = pomuruCanvas().getContext('2d').getImageData(left, top, width, height).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) n += d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255;
  return n;
};
window.pomuruBox = () => { const b = document.querySelector('.box'); return b && getComputedStyle(b).visibility === 'visible' ? b : null; };
`;

module.exports = {Pictures, PageHelpers};
