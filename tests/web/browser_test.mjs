// The web page in a real browser: Debian's chromium, headless, driven by puppeteer-core.
// Every gesture is also written as a replay script; at the end of each one the canvas,
// read back, must hold in blue, green and red exactly the replay tool's frame after the
// same messages, and Tab's download must be the replay tool's export, byte for byte.
//
// Usage: node browser_test.mjs PAGE_DIR BEZIER_REPLAY
// Environment: BEZIER_CHROMIUM (default /usr/bin/chromium); BEZIER_WEB_KEEP, a folder
// that receives the scripts, frames and downloads of a failed run.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {startServer} from './static_server.mjs';

const [pageDir, replayTool] = process.argv.slice(2);
if (!pageDir || !replayTool) {
  console.error('usage: node browser_test.mjs PAGE_DIR BEZIER_REPLAY');
  process.exit(2);
}

const kSize = 1000;
const kWait = 15000;  // the longest any one step may take, in milliseconds
const kExportBytes = 6713;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'bezier-web-'));
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  return condition;
}

function bounded(promise, what, milliseconds = kWait) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${milliseconds} ms: ${what}`)), milliseconds);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function until(condition, what) {
  const end = Date.now() + kWait;
  while (Date.now() < end) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out after ${kWait} ms: ${what}`);
}

// The replay tool, run from the start on every message so far, then `shot`/`keep` lines.
const script = [];
function replay(outputs) {
  const name = `run${fs.readdirSync(work).filter((f) => f.startsWith('run')).length}`;
  const file = path.join(work, `${name}.txt`);
  fs.writeFileSync(file, [...script, ...outputs, ''].join('\n'));
  const out = path.join(work, name);
  const run = spawnSync(replayTool, [file, out], {timeout: kWait, encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`bezier-replay ${file} failed (${run.status}): ${run.stderr}`);
  return out;
}

const server = await startServer(pageDir);
const browser = await puppeteer.launch({
  executablePath: process.env.BEZIER_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  downloadBehavior: {policy: 'allow', downloadPath: downloads},
  protocolTimeout: kWait * 2,
});
let exitCode = 0;
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
  // A page narrower than the frame: the canvas is drawn at 800 x 800, so every position
  // must be mapped back to frame pixels; below it lies page outside the canvas.
  await page.setViewport({width: 800, height: 1000});
  await bounded(page.goto(server.url), 'the page loads');
  await bounded(page.waitForFunction(() => window.bezierViewer && bezierViewer.framesShown() > 0), 'the first frame');
  const box = await page.evaluate(() => {
    const r = document.getElementById('viewer').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  check(box.width === 800 && box.height === 800, `the canvas fits the page, square (${box.width} x ${box.height})`);
  // What the browser does with the keys and the right button after the page's listeners.
  await page.evaluate(() => {
    window.seen = {keys: [], menus: [], pointer: 0};
    document.getElementById('viewer').addEventListener('pointerdown', (e) => { seen.pointer = e.pointerId; });
    window.addEventListener('keydown', (e) => seen.keys.push([e.code, e.defaultPrevented]));
    window.addEventListener('contextmenu', (e) => seen.menus.push(e.defaultPrevented));
  });

  // The page point at the centre of frame pixel (x, y).
  const at = (x, y) => [box.left + (x + 0.5) * box.width / kSize, box.top + (y + 0.5) * box.height / kSize];
  const kKeys = {space: 'Space', tab: 'Tab', esc: 'Escape', '0x53': 'KeyS'};
  const kButtons = {l: 'left', r: 'right'};
  // One script line, done in the browser and kept for the replay. `lose-capture` takes
  // the pointer capture away; for the replay it is the release it must act as.
  async function send(line) {
    const [command, ...args] = line.split(' ');
    if (command === 'lose-capture') {
      await page.evaluate(() => document.getElementById('viewer').releasePointerCapture(seen.pointer));
      script.push(`lup ${args.join(' ')}`);
      return;
    }
    if (command === 'move') await page.mouse.move(...at(Number(args[0]), Number(args[1])));
    else if (command.endsWith('down')) await page.mouse.down({button: kButtons[command[0]]});
    else if (command.endsWith('up')) await page.mouse.up({button: kButtons[command[0]]});
    else if (command === 'key') await page.keyboard.press(kKeys[args[0]]);
    else throw new Error(`no browser action for ${line}`);
    script.push(line);
  }
  async function settle() {
    // Input reaches the page between animation frames; the next one takes all of it.
    await bounded(page.evaluate(() => bezierViewer.afterNextFrame()), 'an animation frame');
    check(await page.evaluate(() => bezierViewer.pendingMessages()) === 0, 'no message left pending');
  }
  async function canvasPixels() {
    const base64 = await bounded(page.evaluate(() => {
      const canvas = document.getElementById('viewer');
      const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    }), 'reading the canvas back');
    return Buffer.from(base64, 'base64');
  }
  // The canvas against the replay tool's frame after the same messages.
  async function compareFrame(name) {
    await settle();
    const frame = fs.readFileSync(path.join(replay([`shot ${name}`]), `${name}.bgra`));
    const canvas = await canvasPixels();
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

  const start = await compareFrame('first-frame');

  // A turn whose release falls outside the canvas: the capture still delivers it, so
  // rotation ends, and a later movement over the canvas turns nothing.
  for (const line of ['move 400 300', 'rdown 400 300', 'move 455 320', 'move 610 705', 'move 650 1100',
                      'rup 650 1100', 'move 300 310']) {
    await send(line);
  }
  const turned = await compareFrame('turned-released-outside');
  check(!turned.equals(start), 'the turn changed the view');

  await send('key space');
  const filled = await compareFrame('space-filled');

  // A marker a frame shows: the pixel whose neighbours pick the same point most.
  function findMarker(frame) {
    let best = null;
    for (let y = 1; y < kSize - 1; ++y) {
      for (let x = 1; x < kSize - 1; ++x) {
        const k = frame[4 * (y * kSize + x) + 3];
        if (k > 15) continue;
        let score = 0;
        for (const [dx, dy] of [[-1, 0], [1, 0], [0, -1], [0, 1]]) score += frame[4 * ((y + dy) * kSize + x + dx) + 3] === k;
        if (!best || score > best.score) best = {x, y, k, score};
      }
    }
    return best;
  }
  const marker = findMarker(filled);
  if (check(marker !== null, 'the filled frame shows a marker to pick')) {
    const {x, y} = marker;
    for (const line of [`move ${x} ${y}`, `ldown ${x} ${y}`, `move ${x + 30} ${y + 20}`, `move ${x + 70} ${y + 45}`,
                        `lup ${x + 70} ${y + 45}`]) {
      await send(line);
    }
    const dragged = await compareFrame(`left-drag-of-point-${marker.k}`);
    check(!dragged.equals(filled), 'the drag moved the point');

    // A drag whose capture is lost: it ends there, as its release would; the movement
    // after it, with the button still down, moves nothing, and the release changes nothing.
    const [px, py] = [x + 70, y + 45];
    for (const line of [`ldown ${px} ${py}`, `move ${px - 25} ${py + 30}`, `lose-capture ${px - 25} ${py + 30}`,
                        `move ${px - 90} ${py + 80}`, `lup ${px - 90} ${py + 80}`]) {
      await send(line);
    }
    const ended = await compareFrame('drag-ended-by-a-lost-capture');
    check(!ended.equals(dragged), 'the drag moved the point before the capture was lost');

    // A drag and a turn together: the right button pressed and released while the left
    // is held (the browser reports those within movements).
    const other = findMarker(ended);
    if (check(other !== null, 'the frame shows a marker to pick for a turning drag')) {
      const {x: ox, y: oy} = other;
      for (const line of [`move ${ox} ${oy}`, `ldown ${ox} ${oy}`, `move ${ox + 10} ${oy + 10}`,
                          `rdown ${ox + 10} ${oy + 10}`, `move ${ox + 40} ${oy + 30}`, `move ${ox + 60} ${oy + 70}`,
                          `rup ${ox + 60} ${oy + 70}`, `move ${ox + 65} ${oy + 75}`, `lup ${ox + 65} ${oy + 75}`]) {
        await send(line);
      }
      const both = await compareFrame(`turning-drag-of-point-${other.k}`);
      check(!both.equals(ended), 'the turning drag changed the view');
    }
  }

  // S: the net, dragged points and all, as the replay tool saves it to its current folder.
  await send('key 0x53');
  await settle();
  const savedNet = fs.readFileSync(path.join(replay([]), 'surface.bpt'));
  const netDownload = path.join(downloads, 'surface.bpt');
  await until(() => fs.existsSync(netDownload) && fs.statSync(netDownload).size === savedNet.length,
              'the download of surface.bpt');
  check(fs.readFileSync(netDownload).equals(savedNet), 'S downloads surface.bpt, the replay tool\'s save byte for byte');
  check(/surface\.bpt/.test(await page.$eval('#status', (e) => e.textContent)), 'the page reports the net\'s download');

  // Tab: the download, and the focus stays where it was.
  const focusBefore = await page.evaluate(() => document.activeElement && document.activeElement.id);
  await send('key tab');
  await settle();
  const exported = fs.readFileSync(path.join(replay(['keep tab']), 'tab.3ds'));
  const download = path.join(downloads, 'surface.3ds');
  await until(() => fs.existsSync(download) && fs.statSync(download).size === kExportBytes, 'the download of surface.3ds');
  check(exported.length === kExportBytes && fs.readFileSync(download).equals(exported),
        'Tab downloads surface.3ds, the replay tool\'s export byte for byte');
  check(await page.evaluate(() => document.activeElement && document.activeElement.id) === focusBefore,
        'Tab leaves the focus where it was');
  check(/surface\.3ds/.test(await page.$eval('#status', (e) => e.textContent)), 'the page reports the download');
  await compareFrame('after-tab');

  await send('key esc');
  await bounded(page.waitForFunction(() => bezierViewer.stopped()), 'the viewer stops');
  const stopped = await page.evaluate(() => ({
    panel: !document.getElementById('stopped').hidden,
    text: document.getElementById('stopped').textContent,
    again: document.activeElement && document.activeElement.id,
  }));
  check(stopped.panel && /stopped/.test(stopped.text) && stopped.again === 'start-again',
        'Esc stops the viewer; the page says so and offers to start again');
  await compareFrame('esc');

  const seen = await page.evaluate(() => window.seen);
  for (const code of ['Space', 'Tab', 'Escape']) {
    const events = seen.keys.filter(([c]) => c === code);
    check(events.length > 0 && events.every(([, prevented]) => prevented), `${code}: the browser's own use is prevented`);
  }
  check(seen.menus.every((prevented) => prevented), `the right button brings up no menu (${seen.menus.length} asked)`);

  const costs = await page.evaluate(() => bezierViewer.frameCosts());
  console.log(`frame cost in the browser: points ${costs.points.milliseconds.toFixed(2)} ms (${costs.points.passes} passes), ` +
              `filled ${costs.filled.milliseconds.toFixed(2)} ms (${costs.filled.passes} passes), ` +
              `onto the canvas ${costs.show.toFixed(2)} ms`);
} catch (error) {
  check(false, error.message);
} finally {
  await browser.close();
  await server.close();
}

if (failures.length) {
  console.log(`${failures.length} checks failed`);
  if (process.env.BEZIER_WEB_KEEP) fs.cpSync(work, process.env.BEZIER_WEB_KEEP, {recursive: true});
  exitCode = 1;
}
fs.rmSync(work, {recursive: true, force: true});
process.exit(exitCode);
