// node make_icons.mjs FRAME.bgra OUT_DIR: the page's icons, icon-512.png and icon-192.png,
// from a frame of the program's own (a shot of the replay tool): the 512 x 512 square
// around the start-up net, whole, and reduced to 192 x 192 by keeping the brightest of
// the frame pixels each icon pixel covers, channel by channel, so that one-pixel lines
// stay as bright as on screen. The PNGs are 8-bit RGB, written with node's zlib.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const kFrameSize = 1000;
const kCropLeft = 214;  // the start-up net spans columns and rows 257..682
const kCropTop = 214;
const kCropSize = 512;

const [framePath, outDir] = process.argv.slice(2);
if (!framePath || !outDir) {
  console.error('usage: node make_icons.mjs FRAME.bgra OUT_DIR');
  process.exit(2);
}
const frame = fs.readFileSync(framePath);
if (frame.length !== kFrameSize * kFrameSize * 4) {
  console.error(`make_icons: ${framePath} is not a frame of ${kFrameSize} x ${kFrameSize} pixels`);
  process.exit(1);
}

function icon(size) {
  const rgb = Buffer.alloc(size * size * 3);
  for (let row = 0; row < size; ++row) {
    const top = kCropTop + Math.floor(row * kCropSize / size);
    const bottom = kCropTop + Math.floor((row + 1) * kCropSize / size);
    for (let column = 0; column < size; ++column) {
      const left = kCropLeft + Math.floor(column * kCropSize / size);
      const right = kCropLeft + Math.floor((column + 1) * kCropSize / size);
      const out = (row * size + column) * 3;
      for (let y = top; y < bottom; ++y) {
        for (let x = left; x < right; ++x) {
          const pixel = (y * kFrameSize + x) * 4;  // blue, green, red, pick byte
          for (let channel = 0; channel < 3; ++channel) {
            rgb[out + channel] = Math.max(rgb[out + channel], frame[pixel + 2 - channel]);
          }
        }
      }
    }
  }
  return rgb;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function png(size, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const rows = Buffer.alloc(size * (1 + size * 3));
  for (let row = 0; row < size; ++row) {
    rows[row * (1 + size * 3)] = 0;  // no filter
    rgb.copy(rows, row * (1 + size * 3) + 1, row * size * 3, (row + 1) * size * 3);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
}

for (const size of [512, 192]) {
  const out = path.join(outDir, `icon-${size}.png`);
  fs.writeFileSync(out + '.tmp', png(size, icon(size)));
  fs.renameSync(out + '.tmp', out);
}
