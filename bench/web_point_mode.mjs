// The web build's point mode against the native build's, on the same replay script:
// the teapot (the benchmarks' own, tests/tools/teapot/make_teapot.mjs at scale 32) and a
// grid of 1,024 patches (the benchmarks' grid, written as a net file here) turning in
// point mode, one `move` a frame while the right button is held.
//
//   node bench/web_point_mode.mjs [ROUNDS]
//
// after `make native` and `make web` (NATIVE_REPLAY and WEB_REPLAY name other builds'
// bezier-replay and bezier-replay.js). Each round runs each tool on the full script and on
// the same script with no moves, in turn; a tool's time is the difference, which takes
// off its start-up (node's compile of the module included) and the model's reading.
// Prints the medians and the ratio of medians, with the least and greatest per-round
// ratio. Native runs on one thread, as the web build does.

import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import os from 'node:os';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const rounds = Number(process.argv[2] ?? 7);
const work = join(root, 'build', 'web-point-mode');
mkdirSync(work, { recursive: true });

const nativeReplay = process.env.NATIVE_REPLAY ?? join(root, 'build/native/platform/headless/bezier-replay');
const webReplay = process.env.WEB_REPLAY ?? join(root, 'build/wasm/platform/headless/bezier-replay.js');
const teapotDir = join(work, 'teapot');
mkdirSync(teapotDir, { recursive: true });
execFileSync(process.execPath, [join(root, 'tests/tools/teapot/make_teapot.mjs'), teapotDir, '32']);

// tests/model_fixtures.h's buildGridModel(m, 32, 32, 320, 320), in the index format.
function gridNet(across, down, width, height) {
  const columns = 3 * across + 1, rows = 3 * down + 1;
  const f = Math.fround;
  const lines = [String(across * down)];
  for (let b = 0; b < down; ++b)
    for (let a = 0; a < across; ++a) {
      const numbers = [];
      for (let k = 0; k < 16; ++k) numbers.push((3 * b + (k >> 2)) * columns + 3 * a + (k & 3) + 1);
      lines.push(numbers.join(', '));
    }
  lines.push(String(columns * rows));
  for (let r = 0; r < rows; ++r)
    for (let c = 0; c < columns; ++c) {
      const x = f(f(width) * f(f(f(c) / f(columns - 1)) - 0.5));
      const y = f(f(height) * f(f(f(r) / f(rows - 1)) - 0.5));
      lines.push(`${x}, ${y}, ${((7 * r + 3 * c) % 5) * 8}`);
    }
  return lines.join('\n') + '\n';
}
const gridFile = join(work, 'grid1024-index.bpt');
writeFileSync(gridFile, gridNet(32, 32, 320, 320));

// Frames turning about z (x) with a fixed tilt (y): 512 pixels make a full turn.
function script(frames) {
  const lines = ['rdown 40 40'];
  for (let i = 1; i <= frames; ++i) lines.push(`move ${i % 512} 40`);
  lines.push('rup 0 40');
  return lines.join('\n') + '\n';
}

const cases = [
  { name: 'teapot', net: join(teapotDir, 'teapot-index.bpt'), frames: 3000 },
  { name: 'grid of 1,024', net: gridFile, frames: 300 },
];

function seconds(tool, net, scriptFile) {
  const command = tool === 'native' ? nativeReplay : process.execPath;
  const args = tool === 'native' ? ['--net', net, '--threads', '1', scriptFile, work]
                                 : [webReplay, '--net', net, scriptFile, work];
  const start = process.hrtime.bigint();
  execFileSync(command, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); const n = s.length;
                        return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };

console.log(`${rounds} rounds, load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the start`);
for (const c of cases) {
  const full = join(work, `turn-${c.frames}.txt`), empty = join(work, 'turn-0.txt');
  writeFileSync(full, script(c.frames));
  writeFileSync(empty, script(0));
  const times = { native: [], web: [] };
  for (let r = 0; r < rounds; ++r)
    for (const tool of r % 2 ? ['web', 'native'] : ['native', 'web'])
      times[tool].push(seconds(tool, c.net, full) - seconds(tool, c.net, empty));
  const ratios = times.web.map((w, i) => w / times.native[i]);
  console.log(`${c.name}, ${c.frames} frames: native ${median(times.native).toFixed(3)} s, ` +
              `web ${median(times.web).toFixed(3)} s, web / native ${(median(times.web) / median(times.native)).toFixed(2)} ` +
              `(${Math.min(...ratios).toFixed(2)} .. ${Math.max(...ratios).toFixed(2)})`);
}
console.log(`load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the end`);
