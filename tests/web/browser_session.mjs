// What the browser tests share: Debian's chromium through puppeteer-core, the page's own
// static server, checks that are counted, and the replay tool as the judge of frames.
//
// Environment: BEZIER_CHROMIUM (default /usr/bin/chromium); BEZIER_WEB_KEEP, a folder that
// receives the scripts, frames and downloads of a failed run.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {startServer} from './static_server.mjs';

export const kSize = 1000;
export const kWait = 15000;  // the longest any one step may take, in milliseconds

const failures = [];
export function check(condition, what) {
  if (!condition) failures.push(what);
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  return condition;
}

export function bounded(promise, what, milliseconds = kWait) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${milliseconds} ms: ${what}`)), milliseconds);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

export async function until(condition, what) {
  const end = Date.now() + kWait;
  while (Date.now() < end) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out after ${kWait} ms: ${what}`);
}

// Runs `body({browser, server, work, downloads})`, then closes everything and exits with
// the checks' verdict.
export async function runSession(pageDir, body, extras = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bezier-web-'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const server = await startServer(pageDir, extras);
  const browser = await puppeteer.launch({
    executablePath: process.env.BEZIER_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    downloadBehavior: {policy: 'allow', downloadPath: downloads},
    protocolTimeout: kWait * 2,
  });
  try {
    await body({browser, server, work, downloads});
  } catch (error) {
    check(false, error.stack || error.message);
  } finally {
    await browser.close();
    await server.close();
  }
  let exitCode = 0;
  if (failures.length) {
    console.log(`${failures.length} checks failed`);
    if (process.env.BEZIER_WEB_KEEP) fs.cpSync(work, process.env.BEZIER_WEB_KEEP, {recursive: true});
    exitCode = 1;
  }
  fs.rmSync(work, {recursive: true, force: true});
  process.exit(exitCode);
}

// A page of the viewer at `url`, loaded to its first frame; errors in it fail the run.
export async function openViewer(browser, url, viewport) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
  if (viewport) await page.setViewport(viewport);
  await bounded(page.goto(url), 'the page loads');
  await waitForViewer(page);
  return page;
}

export async function waitForViewer(page) {
  await bounded(page.waitForFunction(() => window.bezierViewer && bezierViewer.framesShown() > 0), 'the first frame');
}

// Where the frame is shown on the page, and the page point at the centre of frame pixel (x, y).
export async function screenBox(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  box.at = (x, y) => [box.left + (x + 0.5) * box.width / kSize, box.top + (y + 0.5) * box.height / kSize];
  return box;
}

// Input reaches the page between animation frames; the next one takes all of it.
export async function settle(page) {
  await bounded(page.evaluate(() => bezierViewer.afterNextFrame()), 'an animation frame');
  check(await page.evaluate(() => bezierViewer.pendingMessages()) === 0, 'no message left pending');
}

// The frame canvas, read back: red, green, blue, alpha per pixel.
export async function canvasPixels(page) {
  const base64 = await bounded(page.evaluate(() => {
    const canvas = document.getElementById('viewer');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }), 'reading the canvas back');
  return Buffer.from(base64, 'base64');
}

// The replay tool, run from the start on every script line so far (after `prefix`, such
// as the net it opens), then `shot`/`keep` lines.
export function makeReplay(replayTool, work, options = []) {
  const replay = {
    script: [],
    options,
    run(outputs) {
      const name = `run${fs.readdirSync(work).filter((f) => f.startsWith('run')).length}`;
      const file = path.join(work, `${name}.txt`);
      fs.writeFileSync(file, [...replay.script, ...outputs, ''].join('\n'));
      const out = path.join(work, name);
      const run = spawnSync(replayTool, [...replay.options, file, out], {timeout: kWait, encoding: 'utf8'});
      if (run.status !== 0) throw new Error(`bezier-replay ${file} failed (${run.status}): ${run.stderr}`);
      return out;
    },
    frame(name) {
      return fs.readFileSync(path.join(replay.run([`shot ${name}`]), `${name}.bgra`));
    },
  };
  return replay;
}

// The canvas against the replay tool's frame after the same messages; returns that frame.
export async function compareFrame(page, replay, work, name) {
  await settle(page);
  const frame = replay.frame(name);
  const canvas = await canvasPixels(page);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < kSize * kSize; ++i) {
    const same = canvas[4 * i] === frame[4 * i + 2] && canvas[4 * i + 1] === frame[4 * i + 1] &&
                 canvas[4 * i + 2] === frame[4 * i] && canvas[4 * i + 3] === 255;
    if (!same && differing++ === 0) first = i;
  }
  const where = first < 0 ? '' : `, first at (${first % kSize}, ${Math.floor(first / kSize)})`;
  check(canvas.length === frame.length && differing === 0,
        `${name}: the canvas is the replay tool's frame (${differing} pixels differ${where})`);
  if (differing) fs.writeFileSync(path.join(work, `${name}.canvas.rgba`), canvas);
  return frame;
}

// axe-core's rules on the page as it is now: every violation, of any impact, fails.
const axeScript = new URL('../node_modules/axe-core/axe.min.js', import.meta.url).pathname;
export async function checkAccessibility(page, what) {
  if (!(await page.evaluate(() => typeof axe === 'object'))) await page.addScriptTag({path: axeScript});
  const violations = await bounded(page.evaluate(async () => (await axe.run(document)).violations.map(
    (v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)), `axe on ${what}`);
  return check(violations.length === 0, `${what}: no accessibility violation (${violations.join('; ')})`);
}

// A binary glTF file's header: the magic "glTF", version 2, and the file's own length.
export function isGlb(bytes) {
  return bytes.length >= 12 && bytes.toString('latin1', 0, 4) === 'glTF' && bytes.readUInt32LE(4) === 2 &&
         bytes.readUInt32LE(8) === bytes.length;
}

// A marker a frame shows (point `only`'s, when given): the pixel whose neighbours pick the
// same point most; null for none.
export function findMarker(frame, only = null) {
  let best = null;
  for (let y = 1; y < kSize - 1; ++y) {
    for (let x = 1; x < kSize - 1; ++x) {
      const k = frame[4 * (y * kSize + x) + 3];
      if (k > 15 || (only !== null && k !== only)) continue;
      let score = 0;
      for (const [dx, dy] of [[-1, 0], [1, 0], [0, -1], [0, 1]]) score += frame[4 * ((y + dy) * kSize + x + dx) + 3] === k;
      if (!best || score > best.score) best = {x, y, k, score};
    }
  }
  return best;
}
