// Decodes a PNG (not interlaced; grey, RGB, palette, grey with alpha or RGBA; any bit depth up to
// 8) into { width, height, rgba }, with node's own zlib: enough to compare the runners' frames
// with a canvas pixel by pixel.
'use strict';
const zlib = require('zlib');

const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function decodePng(bytes) {
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, depth = 0, colour = -1, palette = null;
  const data = [];
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colour = body[9];
      if (body[12] !== 0) throw new Error('interlaced PNGs are not read here');
      if (depth > 8) throw new Error('16-bit PNGs are not read here');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = CHANNELS[colour];
  if (!channels) throw new Error(`colour type ${colour}`);
  if (colour === 3 && !palette) throw new Error('no palette');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) / 8); // bytes between a byte and its left neighbour
  if (raw.length !== height * (stride + 1)) throw new Error('wrong length of image data');
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? out[i - step] : 0;
      const b = up[i];
      const c = i >= step ? up[i - step] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`filter ${filter}`);
      }
      out[i] = (line[i] + p) & 255;
    }
  }
  const sample = (y, n) => { // sample n of row y, scaled to 0 … 255 unless it is a palette index
    const bit = n * depth;
    const v = (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
    return colour === 3 ? v : Math.round((v * 255) / ((1 << depth) - 1));
  };
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const o = 4 * (y * width + x), s = x * channels;
      if (colour === 3) {
        const i = sample(y, s);
        palette.copy(rgba, o, 3 * i, 3 * i + 3);
        rgba[o + 3] = 255;
      } else if (channels <= 2) {
        rgba[o] = rgba[o + 1] = rgba[o + 2] = sample(y, s);
        rgba[o + 3] = channels === 2 ? sample(y, s + 1) : 255;
      } else {
        for (let k = 0; k < 3; ++k) rgba[o + k] = sample(y, s + k);
        rgba[o + 3] = channels === 4 ? sample(y, s + 3) : 255;
      }
    }
  return { width, height, rgba };
}

module.exports = { decodePng };
