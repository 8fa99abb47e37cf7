// bezier-export's glTF files in a real web client: three.js's GLTFLoader in Debian's
// chromium, headless, driven by puppeteer-core. For the built-in net (as the replay tool
// saves it) it checks what three.js loads, then draws the front view at the start-up
// view's scale and checks that the surface lies where the replay tool's start-up frame
// puts the net. With --picture it draws a shaded, turned view to a PNG instead.
//
// Usage: node threejs_test.mjs [--picture OUT.png [--net FILE.bpt]] BEZIER_EXPORT BEZIER_REPLAY
// Environment: BEZIER_CHROMIUM (default /usr/bin/chromium).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {startServer} from '../../web/static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
function option(name) {
  const at = args.indexOf(name);
  return at < 0 ? null : args.splice(at, 2)[1];
}
const pictureFile = option('--picture');
const pictureNet = option('--net');
const [exportTool, replayTool] = args;
if (!exportTool || !replayTool || args.length !== 2) {
  console.error('usage: node threejs_test.mjs [--picture OUT.png [--net FILE.bpt]] BEZIER_EXPORT BEZIER_REPLAY');
  process.exit(2);
}

const kSize = 1000;     // the start-up frame's side, in pixels
const kScale = 3;       // view units (pixels) per model unit at start-up
const kWait = 20000;    // the longest any one step may take, in milliseconds
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bezier-threejs-'));
process.on('exit', () => fs.rmSync(work, {recursive: true, force: true}));

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  return condition;
}

function bounded(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${kWait} ms: ${what}`)), kWait);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function run(program, words) {
  const result = spawnSync(program, words, {timeout: kWait, encoding: 'utf8'});
  if (result.status !== 0) throw new Error(`${program} ${words.join(' ')} failed (${result.status}): ${result.stderr}`);
}

// The net file's patch 1: 16 points, row 0 first, columns 0..3 within each row.
function readNet(file) {
  const words = fs.readFileSync(file, 'utf8').trim().split(/\s+/).map(Number);
  return Array.from({length: 16}, (_, k) => words.slice(3 + 3 * k, 6 + 3 * k));
}

// The surface at (u, v) in glTF's axes, (x, -y, -z), evaluated here on its own.
function surfacePoint(net, u, v) {
  const bernstein = (t) => [(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3];
  const bu = bernstein(u);
  const bv = bernstein(v);
  const p = [0, 0, 0];
  for (let row = 0; row < 4; ++row) {
    for (let column = 0; column < 4; ++column) {
      for (let axis = 0; axis < 3; ++axis) p[axis] += bv[row] * bu[column] * net[4 * row + column][axis];
    }
  }
  return [p[0], -p[1], -p[2]];
}

function expectedBounds(net, steps) {
  const minimum = [Infinity, Infinity, Infinity];
  const maximum = [-Infinity, -Infinity, -Infinity];
  for (let j = 0; j <= steps; ++j) {
    for (let i = 0; i <= steps; ++i) {
      const p = surfacePoint(net, i / steps, j / steps);
      for (let axis = 0; axis < 3; ++axis) {
        minimum[axis] = Math.min(minimum[axis], p[axis]);
        maximum[axis] = Math.max(maximum[axis], p[axis]);
      }
    }
  }
  return {minimum, maximum};
}

const near = (a, b, tolerance) => a.length === b.length && a.every((value, i) => Math.abs(value - b[i]) <= tolerance);
const show = (values) => values.map((value) => +value.toFixed(3)).join(' ');

// Start-up frame pixel (column, row) of a glTF point in the front view.
const pixelOf = (p) => [kScale * p[0] + kSize / 2, kSize / 2 - kScale * p[1]];

// What three.js loaded, against the net file it was exported from.
function checkLoaded(name, summary, net, steps) {
  const side = steps + 1;
  check(summary.meshes === 1, `${name}: one mesh (${summary.meshes})`);
  if (summary.meshes !== 1) return false;
  check(summary.vertices === side * side, `${name}: (N + 1)² = ${side * side} vertices (${summary.vertices})`);
  check(summary.triangles === 2 * steps * steps, `${name}: 2N² = ${2 * steps * steps} triangles (${summary.triangles})`);
  const bounds = expectedBounds(net, steps);
  check(near(summary.minimum, bounds.minimum, 1e-3) && near(summary.maximum, bounds.maximum, 1e-3),
        `${name}: the bounds are the surface's, ${show(bounds.minimum)} to ${show(bounds.maximum)} ` +
        `(${show(summary.minimum)} to ${show(summary.maximum)})`);
  const corners = [0, 3, 12, 15].map((k) => [net[k][0], -net[k][1], -net[k][2]]);
  check(summary.corners.every((corner, i) => near(corner, corners[i], 1e-4)),
        `${name}: the corners are net points 0, 3, 12, 15 as (x, -y, -z)`);
  check(summary.normals === summary.vertices && summary.worstNormal < 1e-3,
        `${name}: a unit normal at every vertex (${summary.normals}, worst |n| - 1 = ${summary.worstNormal.toExponential(1)})`);
  check(summary.colours === summary.vertices && summary.vertexColours &&
        summary.colourRange[0] >= 0 && summary.colourRange[1] <= 1 && summary.colourRange[1] > summary.colourRange[0],
        `${name}: vertex colours at every vertex, in 0..1, drawn by the material ` +
        `(${summary.colours}, ${show(summary.colourRange)})`);
  check(summary.uvs === summary.vertices, `${name}: texture coordinates at every vertex (${summary.uvs})`);
  check(summary.doubleSided, `${name}: the material is double-sided`);
  return true;
}

// The front view against the bounds and the start-up frame: the drawn pixels' box is the
// projected bounds', and each corner whose marker the start-up frame shows lies on it.
function checkFrontView(name, pixels, summary, startFrame) {
  const drawn = (x, y) => x >= 0 && y >= 0 && x < kSize && y < kSize && pixels[4 * (y * kSize + x) + 3] > 0;
  let [left, top, right, bottom] = [kSize, kSize, -1, -1];
  for (let y = 0; y < kSize; ++y) {
    for (let x = 0; x < kSize; ++x) {
      if (!drawn(x, y)) continue;
      left = Math.min(left, x);
      right = Math.max(right, x + 1);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y + 1);
    }
  }
  const [x0, y1] = pixelOf(summary.minimum);
  const [x1, y0] = pixelOf(summary.maximum);
  check(near([left, top, right, bottom], [x0, y0, x1, y1], 2),
        `${name}: the front view's drawn pixels fill x ${left}..${right}, y ${top}..${bottom} (pixel edges), ` +
        `the projected bounds' x ${show([x0, x1])}, y ${show([y0, y1])}`);
  let seen = 0;
  [0, 3, 12, 15].forEach((k, i) => {
    // Marker k: 6 x 3 pixels with pick byte k, some of them perhaps covered.
    let [mLeft, mTop, mRight, mBottom] = [kSize, kSize, -1, -1];
    for (let y = 0; y < kSize; ++y) {
      for (let x = 0; x < kSize; ++x) {
        if (startFrame[4 * (y * kSize + x) + 3] !== k) continue;
        [mLeft, mTop, mRight, mBottom] = [Math.min(mLeft, x), Math.min(mTop, y), Math.max(mRight, x + 1), Math.max(mBottom, y + 1)];
      }
    }
    if (mRight < 0) return;  // covered by a later point's marker
    ++seen;
    const [cx, cy] = pixelOf(summary.corners[i]);
    const onMarker = cx >= mLeft - 1 && cx <= mRight + 1 && cy >= mTop - 1 && cy <= mBottom + 1;
    // A corner may be a sharp tip whose own pixel is left out: a drawn pixel close by.
    let covered = false;
    for (let dy = -2; dy <= 2; ++dy) {
      for (let dx = -2; dx <= 2; ++dx) covered ||= drawn(Math.floor(cx) + dx, Math.floor(cy) + dy);
    }
    check(onMarker && covered,
          `${name}: corner ${k} is drawn at (${show([cx, cy])}), on its start-up marker at columns ` +
          `${mLeft}..${mRight}, rows ${mTop}..${mBottom}`);
  });
  check(seen >= 2, `${name}: the start-up frame shows at least two corner markers (${seen})`);
}

const site = path.join(work, 'site');
fs.mkdirSync(site);
for (const file of ['index.html', 'view_export.js']) fs.copyFileSync(path.join(here, file), path.join(site, file));
const three = path.resolve(here, '../../node_modules/three');
if (!fs.existsSync(path.join(three, 'package.json'))) {
  console.error(`threejs_test: no ${three}: run cd tests && npm ci`);
  process.exit(1);
}
fs.symlinkSync(three, path.join(site, 'three'));

// The built-in net, saved by the replay tool (S) beside its start-up frame.
const replayOut = path.join(work, 'replay');
fs.writeFileSync(path.join(work, 'script.txt'), 'shot start\nkey 0x53\n');
run(replayTool, [path.join(work, 'script.txt'), replayOut]);
const netFile = pictureNet || path.join(replayOut, 'surface.bpt');
const net = readNet(netFile);

const server = await startServer(site);
const browser = await puppeteer.launch({
  executablePath: process.env.BEZIER_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // WebGL without a GPU: ANGLE on SwiftShader, the software renderer chromium ships.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  protocolTimeout: kWait * 2,
});
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
  page.on('console', (message) => { if (['error', 'warn'].includes(message.type())) console.log(`page: ${message.text()}`); });
  await bounded(page.goto(server.url), 'the page loads');
  await bounded(page.waitForFunction(() => window.exportViewReady), 'three.js loads');

  if (pictureFile) {
    run(exportTool, [netFile, '--steps', '64', path.join(site, 'picture.glb')]);
    const summary = await bounded(page.evaluate(() => exportView.open('picture.glb')), 'opening picture.glb');
    checkLoaded('picture.glb', summary, net, 64);
    const png = await bounded(page.evaluate(() => {
      exportView.picture(480);
      return document.getElementById('view').toDataURL('image/png');
    }), 'drawing the picture');
    fs.writeFileSync(pictureFile, Buffer.from(png.split(',')[1], 'base64'));
    console.log(`wrote ${pictureFile}`);
  } else {
    const startFrame = fs.readFileSync(path.join(replayOut, 'start.bgra'));
    // The default steps as .glb; few, so a mistake in the count shows, as .gltf.
    for (const [file, steps] of [['net.glb', 64], ['net.gltf', 5]]) {
      run(exportTool, [netFile, '--steps', String(steps), path.join(site, file)]);
      const summary = await bounded(page.evaluate((url) => exportView.open(url), file), `opening ${file}`);
      if (!checkLoaded(file, summary, net, steps)) continue;
      const base64 = await bounded(page.evaluate((size) => exportView.frontView(size), kSize), `drawing ${file}`);
      checkFrontView(file, Buffer.from(base64, 'base64'), summary, startFrame);
    }
  }
} catch (error) {
  check(false, error.message);
} finally {
  await browser.close();
  await server.close();
}

if (failures.length) console.log(`${failures.length} checks failed`);
process.exit(failures.length ? 1 : 0);
