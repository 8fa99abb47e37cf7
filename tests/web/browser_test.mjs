// The web page in a real browser: Debian's chromium, headless, driven by puppeteer-core.
// Every gesture is also written as a replay script; at the end of each one the canvas,
// read back, must hold in blue, green and red exactly the replay tool's frame after the
// same messages, and the downloads of Tab and G must be the replay tool's files, byte for byte.
//
// Usage: node browser_test.mjs PAGE_DIR BEZIER_REPLAY (environment: browser_session.mjs)
import fs from 'node:fs';
import path from 'node:path';

import {bounded, check, compareFrame as compareWith, findMarker, isGlb, makeReplay, openViewer, runSession,
        screenBox, settle, until} from './browser_session.mjs';

const [pageDir, replayTool] = process.argv.slice(2);
if (!pageDir || !replayTool) {
  console.error('usage: node browser_test.mjs PAGE_DIR BEZIER_REPLAY');
  process.exit(2);
}

const kExportBytes = 6713;

await runSession(pageDir, async ({browser, server, work, downloads}) => {
  const replay = makeReplay(replayTool, work);
  const script = replay.script;
  // A page narrower than the frame: the canvas is drawn at 800 x 800, so every position
  // must be mapped back to frame pixels; below it lies page outside the canvas.
  const page = await openViewer(browser, server.url, {width: 800, height: 1060});
  const box = await screenBox(page);
  check(box.width === 800 && box.height === 800, `the canvas fits the page, square (${box.width} x ${box.height})`);
  // What the browser does with the keys and the right button after the page's listeners.
  await page.evaluate(() => {
    window.seen = {keys: [], menus: [], pointer: 0};
    document.getElementById('screen').addEventListener('pointerdown', (e) => { seen.pointer = e.pointerId; });
    window.addEventListener('keydown', (e) => seen.keys.push([e.code, e.defaultPrevented]));
    window.addEventListener('contextmenu', (e) => seen.menus.push(e.defaultPrevented));
  });
  const at = box.at;
  const compareFrame = (name) => compareWith(page, replay, work, name);
  const replayRun = (outputs) => replay.run(outputs);
  const kKeys = {space: 'Space', tab: 'Tab', esc: 'Escape', '0x53': 'KeyS', g: 'KeyG'};
  const kButtons = {l: 'left', r: 'right', m: 'middle'};
  // One script line, done in the browser and kept for the replay. `lose-capture` takes
  // the pointer capture away; for the replay it is the release it must act as.
  async function send(line) {
    const [command, ...args] = line.split(' ');
    if (command === 'lose-capture') {
      await page.evaluate(() => document.getElementById('screen').releasePointerCapture(seen.pointer));
      script.push(`lup ${args.join(' ')}`);
      return;
    }
    if (command === 'shift') {
      // Held while the lines after it run: the key's own key-down, then Shift on every mouse line.
      if (args[0] === 'down') await page.keyboard.down('Shift');
      else await page.keyboard.up('Shift');
      if (args[0] === 'down') script.push('key shift');
      return;
    }
    if (command === 'move') await page.mouse.move(...at(Number(args[0]), Number(args[1])));
    else if (command === 'wheel') {
      // The browser folds wheel events that come together into one: a frame between them.
      await page.mouse.wheel({deltaY: -Number(args[2]) * 100 / 120});
      await settleHere();
    }
    else if (command.endsWith('down')) await page.mouse.down({button: kButtons[command[0]]});
    else if (command.endsWith('up')) await page.mouse.up({button: kButtons[command[0]]});
    else if (command === 'key') await page.keyboard.press(kKeys[args[0]]);
    else throw new Error(`no browser action for ${line}`);
    script.push(line);
  }
  const settleHere = () => settle(page);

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

  // A download once it is `size` bytes long.
  const downloaded = async (name, size) => {
    const file = path.join(downloads, name);
    await until(() => fs.existsSync(file) && fs.statSync(file).size === size, `the download of ${name}`);
    return fs.readFileSync(file);
  };
  const statusText = () => page.$eval('#status', (e) => e.textContent);

  // S: the net, dragged points and all, as the replay tool saves it to its current folder.
  await send('key 0x53');
  await settleHere();
  const savedNet = fs.readFileSync(path.join(replayRun([]), 'surface.bpt'));
  check((await downloaded('surface.bpt', savedNet.length)).equals(savedNet),
        'S downloads surface.bpt, the replay tool\'s save byte for byte');
  check(/surface\.bpt/.test(await statusText()), 'the page reports the net\'s download');

  // Tab: the download, and the focus stays where it was.
  const focusBefore = await page.evaluate(() => document.activeElement && document.activeElement.id);
  await send('key tab');
  await settleHere();
  const exported = fs.readFileSync(path.join(replayRun(['keep tab']), 'tab.3ds'));
  check(exported.length === kExportBytes && (await downloaded('surface.3ds', kExportBytes)).equals(exported),
        'Tab downloads surface.3ds, the replay tool\'s export byte for byte');
  check(await page.evaluate(() => document.activeElement && document.activeElement.id) === focusBefore,
        'Tab leaves the focus where it was');
  check(/surface\.3ds/.test(await statusText()), 'the page reports the download');
  await compareFrame('after-tab');

  // G: the dragged surface in model space as binary glTF, the native replay tool's file.
  await send('key g');
  await settleHere();
  const model = fs.readFileSync(path.join(replayRun([]), 'surface.glb'));
  const glb = await downloaded('surface.glb', model.length);
  check(isGlb(glb), 'G\'s download is binary glTF 2 whose header gives its length');
  check(glb.equals(model), 'G downloads surface.glb, the replay tool\'s file byte for byte');
  check(/surface\.glb/.test(await statusText()), 'the page reports the model\'s download');

  // The wheel zooms about the pointer; the middle button, and Shift with the right one, pan.
  const sendAll = async (lines) => { for (const line of lines) await send(line); };
  await sendAll(['move 600 400', 'wheel 600 400 120', 'wheel 600 400 120', 'wheel 600 400 -120']);
  const zoomed = await compareFrame('wheel-zoom');
  await sendAll(['mdown 600 400', 'move 640 430', 'move 700 380', 'mup 700 380']);
  const panned = await compareFrame('middle-pan');
  check(!panned.equals(zoomed), 'the middle button panned');
  await sendAll(['shift down', 'rdown 700 380 shift', 'move 650 300 shift', 'rup 650 300 shift', 'shift up']);
  const shifted = await compareFrame('shift-right-pan');
  check(!shifted.equals(panned), 'Shift and the right button panned');

  await send('key esc');
  await bounded(page.waitForFunction(() => bezierViewer.stopped()), 'the viewer stops');
  const stopped = await page.evaluate(() => ({
    panel: document.getElementById('stopped').open,
    text: document.getElementById('stopped').textContent,
    again: document.activeElement && document.activeElement.id,
  }));
  check(stopped.panel && /stopped/.test(stopped.text) && stopped.again === 'go-on',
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
              `onto the canvas ${costs.show.toFixed(2)} ms, the screen (${costs.screenSize} px) ${costs.screen.toFixed(2)} ms`);
});
