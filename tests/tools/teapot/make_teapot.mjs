// Writes the classic teapot of the pinned three.js (its TeapotGeometry module holds the
// 32 patches as a table of vertex numbers counting from 0, and the vertex table) as net
// files in both formats:
//   DIR/teapot-index.bpt    the index format, numbered from 1 as the classic files are
//   DIR/teapot-index0.bpt   the index format, numbered from 0 as three.js has it
//   DIR/teapot-patches.bpt  the patch format, 16 points written out per patch
// Usage: node make_teapot.mjs DIR [SCALE]. SCALE (default 1) multiplies every coordinate;
// a power of two keeps every value exact. Every file holds the same decimal text for
// each coordinate, so both formats read to the same floats.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

const [directory, scaleText = '1'] = process.argv.slice(2);
if (!directory) {
  console.error('usage: node make_teapot.mjs DIR [SCALE]');
  process.exit(2);
}
const scale = Number(scaleText);

const require = createRequire(import.meta.url);
const threeRoot = dirname(dirname(require.resolve('three')));  // three/build/three.cjs
const source = readFileSync(join(threeRoot, 'examples/jsm/geometries/TeapotGeometry.js'), 'utf8');

// The two tables are array literals of plain numbers (with comments between groups).
function table(name) {
  const found = source.match(new RegExp(`const ${name} = \\[([^\\]]*)\\]`));
  if (!found) throw new Error(`TeapotGeometry.js has no ${name} table`);
  const numbers = found[1].replace(/\/\*[^]*?\*\//g, '').replace(/-\s+/g, '-').split(',')
    .map((word) => word.trim()).filter((word) => word !== '').map(Number);
  if (numbers.some((n) => !Number.isFinite(n))) throw new Error(`${name} holds something not a number`);
  return numbers;
}
const patches = table('teapotPatches');
const coordinates = table('teapotVertices').map((c) => String(c * scale));
if (patches.length !== 32 * 16 || coordinates.length % 3 !== 0) throw new Error('not the 32-patch teapot');
const vertexCount = coordinates.length / 3;
const vertex = (n) => coordinates.slice(3 * n, 3 * n + 3);

function indexFormat(base) {
  const lines = ['32'];
  for (let p = 0; p < 32; p++) lines.push(patches.slice(16 * p, 16 * p + 16).map((n) => n + base).join(', '));
  lines.push(String(vertexCount));
  for (let n = 0; n < vertexCount; n++) lines.push(vertex(n).join(', '));
  return lines.join('\n') + '\n';
}

function patchFormat() {
  const lines = ['32'];
  for (let p = 0; p < 32; p++) {
    lines.push('3 3');
    for (let k = 0; k < 16; k++) lines.push(vertex(patches[16 * p + k]).join(' '));
  }
  return lines.join('\n') + '\n';
}

writeFileSync(join(directory, 'teapot-index.bpt'), indexFormat(1));
writeFileSync(join(directory, 'teapot-index0.bpt'), indexFormat(0));
writeFileSync(join(directory, 'teapot-patches.bpt'), patchFormat());
