// The web page as a user meets it, in headless chromium: the layout on three screens, the
// toolbar and the keyboard, the panels and Esc, files opened by button, by drop and by
// address, the work kept across a reload and Start again, touch, and the page offline.
// Wherever the page draws, the frame canvas must be the replay tool's frame after the
// same messages.
//
// Usage: node page_test.mjs PAGE_DIR BEZIER_REPLAY
// Environment: as browser_session.mjs; BEZIER_WEB_SCREENSHOTS, a folder that receives the
// page at each of the three sizes (web-WIDTHxHEIGHT.png).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {bounded, check, checkAccessibility, compareFrame, findMarker, isGlb, kSize, makeReplay, openViewer, runSession, screenBox, settle, until,
        waitForViewer} from './browser_session.mjs';

const [pageDir, replayTool] = process.argv.slice(2);
if (!pageDir || !replayTool) {
  console.error('usage: node page_test.mjs PAGE_DIR BEZIER_REPLAY');
  process.exit(2);
}

// Nets made at test time by the replay tool: the built-in net with point 12 (at frame
// pixel 680, 680) dragged once, and twice, saved with S.
function savedNet(work, name, lines) {
  const dir = path.join(work, `make-${name}`);
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, 'script.txt'), [...lines, 'key 0x53', ''].join('\n'));
  const run = spawnSync(path.resolve(replayTool), ['script.txt', '.'], {cwd: dir, encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`making ${name}: ${run.stderr}`);
  return fs.readFileSync(path.join(dir, 'surface.bpt'));
}
const nets = {};
const netWork = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'bezier-nets-'));
nets['moved.bpt'] = savedNet(netWork, 'moved', ['ldown 680 680', 'move 740 600', 'lup 740 600']);
nets['twice.bpt'] = savedNet(netWork, 'twice', ['ldown 680 680', 'move 740 600', 'lup 740 600',
                                                 'ldown 260 366', 'move 200 420', 'lup 200 420']);
nets['broken.bpt'] = Buffer.from('1\n3 3\n1 2 3\n4 five 6\n');
// A model of two patches in the index format, sharing the built-in net's last row: the
// second patch is the first's rows 3, 2, 1, 0 moved along x.
{
  const builtIn = savedNet(netWork, 'built-in', []).toString().trim().split('\n').slice(2)
    .map((line) => line.trim().split(/\s+/).map(Number));
  const vertices = [...builtIn, ...builtIn.slice(0, 12).map(([x, y, z]) => [x + 150, y, z])];
  const first = Array.from({length: 16}, (_, k) => k + 1);
  const second = [13, 14, 15, 16, ...[8, 4, 0].flatMap((row) => [0, 1, 2, 3].map((c) => 17 + row + c))];
  nets['model.txt'] = Buffer.from([2, first.join(', '), second.join(','), vertices.length,
                                   ...vertices.map((v) => v.join(', ')), ''].join('\r\n'));
}
process.on('exit', () => fs.rmSync(netWork, {recursive: true, force: true}));
const netFile = (name) => {
  const file = path.join(netWork, name);
  fs.writeFileSync(file, nets[name]);
  return file;
};

const kSizes = [
  {width: 390, height: 844, hasTouch: true, isMobile: true},
  {width: 800, height: 600},
  {width: 1920, height: 1080},
];
// At 800 x 600 the file group's exports and Start again, the back and bottom views and the
// zoom are folded into the More menu.
const kTabOrder = ['open', 'save', 'undo', 'redo', 'type-point', 'split-u', 'split-v', 'fit', 'reset-view', 'front-view', 'top-view',
                   'filled', 'lit', 'zebra', 'isophotes', 'curvature', 'draft', 'seams', 'tangents', 'help-button', 'more', 'screen'];
const kFoldedAt800x600 = ['export-3ds', 'export-glb', 'picture', 'start-again', 'back-view', 'bottom-view', 'zoom-in', 'zoom-out'];

// Every element of the page that shows something lies inside the viewport, and the screen
// is a square of whole device pixels, drawn at its size.
async function checkLayout(page, what) {
  await settle(page);
  const layout = await page.evaluate(() => {
    const outside = [];
    for (const element of document.querySelectorAll('#app *:not(#viewer), #app')) {
      const r = element.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue;
      if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
        outside.push(`${element.id || element.tagName} (${r.left},${r.top})-(${r.right},${r.bottom})`);
      }
    }
    const screen = document.getElementById('screen');
    const r = screen.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return {outside, width: r.width, height: r.height, pixels: screen.width, rows: screen.height,
            ratio: devicePixelRatio, onTop: hit === screen, width0: innerWidth, height0: innerHeight,
            arrangement: document.getElementById('app').className,
            docWidth: document.documentElement.scrollWidth, docHeight: document.documentElement.scrollHeight};
  });
  check(layout.outside.length === 0, `${what}: nothing outside the viewport (${layout.outside.join(', ')})`);
  check(layout.docWidth <= layout.width0 && layout.docHeight <= layout.height0, `${what}: the page does not scroll`);
  check(layout.width === layout.height && layout.onTop, `${what}: the screen is square and uncovered (${layout.width} x ${layout.height})`);
  check(layout.pixels === Math.round(layout.width * layout.ratio) && layout.rows === layout.pixels,
        `${what}: the screen has a device pixel for each pixel it shows (${layout.pixels})`);
  return layout;
}

// Touches on the screen at `box`: a page point as a frame pixel, touch events (a finger
// for each point, numbered in order) and the marker pixel nearest to a frame position
// within a finger's reach, as the page must find it.
function touchScreen(cdp, box) {
  const framePosition = (x, y) => ({x: Math.floor((x - box.left) * kSize / box.width),
                                    y: Math.floor((y - box.top) * kSize / box.height)});
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({x, y, id, radiusX: 5, radiusY: 5}))});
  const reach = Math.round(7 / 25.4 * 96 * kSize / box.width);
  const nearest = (frame, p) => {
    let best = null;
    for (let y = Math.max(0, p.y - reach); y <= Math.min(kSize - 1, p.y + reach); ++y) {
      for (let x = Math.max(0, p.x - reach); x <= Math.min(kSize - 1, p.x + reach); ++x) {
        const d = (x - p.x) ** 2 + (y - p.y) ** 2;
        if (d > reach * reach || frame[4 * (y * kSize + x) + 3] === 255) continue;
        if (!best || d < best.d) best = {x, y, d};
      }
    }
    return best;
  };
  return {framePosition, touch, nearest};
}

// The toolbar's buttons folded into the More menu, in the page's order.
const foldedButtons = (page) => page.$$eval('#toolbar button.folded', (all) => all.map((b) => b.id));

// Opens the More menu (when it is shown): it holds exactly the folded buttons, announced
// as expanded, inside the window. Returns the folded buttons' ids.
async function openMoreMenu(page, what) {
  const folded = await foldedButtons(page);
  if (await page.$eval('#more', (b) => b.hidden)) {
    check(folded.length === 0, `${what}: More shows only while buttons are folded (${folded})`);
    return folded;
  }
  await page.click('#more');
  const menu = await page.evaluate(() => {
    const r = document.getElementById('more-menu').getBoundingClientRect();
    return {expanded: document.getElementById('more').getAttribute('aria-expanded'),
            inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight && r.height > 0,
            holds: Array.from(document.querySelectorAll('#more-menu button')).map((b) => b.id)};
  });
  check(menu.expanded === 'true' && menu.inside && menu.holds.join(' ') === folded.join(' '),
        `${what}: More opens a menu inside the window with the folded buttons (${JSON.stringify(menu)})`);
  return folded;
}

// A frame pixel on the surface, for a press there: the one nearest the middle whose square
// of 21 pixels is drawn all over (no black, so no gap between lines of the net).
function surfacePixel(frame) {
  const drawn = (x, y) => frame[4 * (y * kSize + x)] + frame[4 * (y * kSize + x) + 1] + frame[4 * (y * kSize + x) + 2] > 0;
  let best = null;
  for (let y = 10; y < kSize - 10; y += 2) {
    for (let x = 10; x < kSize - 10; x += 2) {
      const d = (x - kSize / 2) ** 2 + (y - kSize / 2) ** 2;
      if (best && d >= best.d) continue;
      let whole = true;
      for (let dy = -10; dy <= 10 && whole; ++dy) for (let dx = -10; dx <= 10 && whole; ++dx) whole = drawn(x + dx, y + dy);
      if (whole) best = {x, y, d};
    }
  }
  return best;
}

// Clicks a toolbar button, through the More menu when it is folded there.
async function press(page, id) {
  if (await page.$eval(`#${id}`, (b) => b.classList.contains('folded'))) await page.click('#more');
  await page.click(`#${id}`);
}

await runSession(pageDir, async ({browser, server, work, downloads}) => {
  const fresh = async (viewport, address = server.url) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, browserContextId: context.id})
      .catch(() => cdp.send('Page.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads}));
    await page.setViewport(viewport);
    await bounded(page.goto(address), 'the page loads');
    await waitForViewer(page);
    return {context, page, cdp};
  };
  // Drags the marker at frame pixel `from` by (dx, dy) with the mouse, and the same into
  // the replay's script.
  const dragMarker = async (page, replay, from, dx, dy) => {
    const box = await screenBox(page);
    await page.mouse.move(...box.at(from.x, from.y));
    await page.mouse.down();
    await page.mouse.move(...box.at(from.x + dx, from.y + dy));
    await page.mouse.up();
    replay.script.push(`move ${from.x} ${from.y}`, `ldown ${from.x} ${from.y}`,
                       `move ${from.x + dx} ${from.y + dy}`, `lup ${from.x + dx} ${from.y + dy}`);
  };
  // The undo record the page keeps for its one tab, as bytes, and a record put in its place.
  // What follows the history as pages before splits kept it starts with a mark.
  const kKeptMark = Buffer.from([0x31, 0x50, 0x53, 0x42]);
  const keptRecord = (page) => page.evaluate(() => {
    const key = Object.keys(localStorage).find((k) => k.startsWith('bezier-viewer.kept-net.'));
    return {key, history: JSON.parse(localStorage.getItem(key)).history};
  }).then(({key, history}) => ({key, record: Buffer.from(history, 'base64')}));
  const putRecord = (page, key, bytes) => page.evaluate((key, history) => {
    const work = JSON.parse(localStorage.getItem(key));
    work.history = history;
    localStorage.setItem(key, JSON.stringify(work));
  }, key, bytes.toString('base64'));
  const status = (page) => page.$eval('#status', (e) => ({text: e.textContent, failed: e.className === 'failed'}));
  const download = async (name, bytes) => {
    const file = path.join(downloads, name);
    try {
      await until(() => fs.existsSync(file) && fs.statSync(file).size === bytes.length, `the download of ${name}`);
    } catch (error) {
      return check(false, error.message);
    }
    const same = fs.readFileSync(file).equals(bytes);
    fs.rmSync(file);
    return same;
  };

  // --- The layout on three screens (the filled surface, for the pictures), and a rotation.
  {
    const {context, page} = await fresh(kSizes[0]);
    for (const size of kSizes) {
      await page.setViewport(size);  // a change of touch or mobile reloads the page
      await waitForViewer(page);
      if (await page.$eval('#filled', (b) => b.getAttribute('aria-pressed')) !== 'true') {
        await page.focus('#screen');
        await page.keyboard.press('Space');
      }
      await settle(page);
      const layout = await checkLayout(page, `${size.width} x ${size.height}`);
      await checkAccessibility(page, `the page at ${size.width} x ${size.height}`);
      const largest = layout.arrangement === 'below' ? size.width : size.height;
      check(layout.width >= Math.min(size.width, size.height) * 0.7 && layout.width <= largest,
            `${size.width} x ${size.height}: the screen takes most of the page (${layout.width}, ${layout.arrangement})`);
      if (process.env.BEZIER_WEB_SCREENSHOTS) {
        fs.mkdirSync(process.env.BEZIER_WEB_SCREENSHOTS, {recursive: true});
        await page.screenshot({path: path.join(process.env.BEZIER_WEB_SCREENSHOTS, `web-${size.width}x${size.height}.png`)});
      }
      if ((await openMoreMenu(page, `${size.width} x ${size.height}`)).length) {
        await checkAccessibility(page, `the page at ${size.width} x ${size.height} with the More menu open`);
        await page.keyboard.press('Escape');
        await page.focus('#screen');
      }
    }
    // A phone turned: the toolbar moves beside the screen.
    await page.setViewport({width: 844, height: 390, hasTouch: true, isMobile: true});
    await waitForViewer(page);
    const turned = await checkLayout(page, 'a phone turned to 844 x 390');
    check(turned.arrangement === 'beside', `a phone turned: the toolbar beside the screen (${turned.arrangement})`);
    await openMoreMenu(page, 'a phone turned to 844 x 390');
    // A phone's screen of three device pixels per CSS pixel: the frame's own pixels, scaled up.
    await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3});
    await waitForViewer(page);
    await checkLayout(page, '390 x 844 at three device pixels each');
    await context.close();
  }

  // --- The toolbar, the keyboard, the panels and Esc, at 800 x 600.
  {
    const {context, page} = await fresh(kSizes[1]);
    const replay = makeReplay(replayTool, work);
    await compareFrame(page, replay, work, 'toolbar-start');
    const buttons = await page.$$eval('#toolbar button', (all) => all.map((b) => ({
      tag: b.tagName, id: b.id, title: b.title, label: b.textContent.trim(), code: b.dataset.code || '',
      shortcut: b.getAttribute('aria-keyshortcuts') || '', disabled: b.disabled})));
    for (const b of buttons) {
      const named = b.shortcut === '' || b.title.includes(`(${b.shortcut.split(' ')[0].replace('Control', 'Ctrl')}`);
      check(b.tag === 'BUTTON' && b.label !== '' && b.title !== '' && named && !b.disabled,
            `toolbar: ${b.id} is an enabled button with a label and its shortcut in its title ("${b.title}")`);
      // Only keys that reach the viewer: the browser keeps Ctrl but with Z and Y.
      const pageKeys = b.shortcut.split(' ').filter(Boolean).every((k) =>
        /^(Shift\+)?([A-Z0-9+\-[\]]|Space|Tab|Home|Enter|Escape|F[0-9]+)$/.test(k) || /^Control\+(Shift\+)?[ZY]$/.test(k));
      check(pageKeys, `toolbar: ${b.id}'s shortcuts are keys the page takes ("${b.shortcut}")`);
    }
    const accessible = await page.evaluate(() => {
      const screen = document.getElementById('screen');
      const status = document.getElementById('status');
      return {role: screen.getAttribute('role'), label: screen.getAttribute('aria-label') || '',
              live: status.getAttribute('aria-live'), statusRole: status.getAttribute('role')};
    });
    check(accessible.role === 'application' && accessible.label.length > 20, 'the screen has a role and a label');
    check(accessible.live === 'polite' && accessible.statusRole === 'status', 'the feedback line is a live region');

    // Tab from the top of the page walks the toolbar, then reaches the screen; focus shows.
    // (Tab goes on from where the focus was: from a mark put at the top of the page.)
    await page.evaluate(() => {
      const top = document.createElement('span');
      top.tabIndex = -1;
      document.body.prepend(top);
      top.focus();
    });
    const order = [];
    for (let i = 0; i < kTabOrder.length; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return {id: e.id, outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2};
      }));
    }
    check(order.map((o) => o.id).join(' ') === kTabOrder.join(' '), `Tab walks ${order.map((o) => o.id).join(', ')}`);
    check(order.every((o) => o.outline), 'every focused control shows its focus');
    // On the screen Tab is the viewer's again: the export, with the focus kept.
    await page.keyboard.press('Tab');
    replay.script.push('key tab');
    check(await download('surface.3ds', fs.readFileSync(path.join(replay.run(['keep tab']), 'tab.3ds'))),
          'Tab on the screen downloads the export');
    check(await page.evaluate(() => document.activeElement.id) === 'screen', 'Tab on the screen keeps the focus there');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    check(await page.evaluate(() => document.activeElement.id) === 'more', 'Shift+Tab goes back to the toolbar');

    // The More menu: what does not fit folds into it, in the order the page names, each
    // button named once there.
    const foldOrder = await page.$eval('#toolbar', (t) => t.dataset.fold.split(/[\s+]+/));
    const commandButtons = buttons.map((b) => b.id).filter((id) => id !== 'more');
    check([...foldOrder].sort().join(' ') === [...commandButtons].sort().join(' '),
          `the fold order names every button of the toolbar once (${foldOrder.length} of ${commandButtons.length})`);
    check((await foldedButtons(page)).join(' ') === kFoldedAt800x600.join(' '),
          `800 x 600: the buttons folded are those that do not fit (${await foldedButtons(page)})`);
    check(await page.$$eval('#toolbar button.folded', (all) => all.every((b) => b.offsetParent === null)),
          'the folded buttons are hidden in the toolbar');
    await page.keyboard.press('Enter');  // the focus is on More
    check(await page.$eval('#more', (b) => b.getAttribute('aria-expanded')) === 'true', 'Enter on More opens the menu');
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === kFoldedAt800x600[0], 'Tab goes on from More into the menu');
    await page.keyboard.press('Escape');
    const closed = await page.evaluate(() => ({expanded: document.getElementById('more').getAttribute('aria-expanded'),
                                               hidden: document.getElementById('more-menu').hidden,
                                               focus: document.activeElement.id, stopped: bezierViewer.stopped()}));
    check(closed.expanded === 'false' && closed.hidden && closed.focus === 'more' && !closed.stopped,
          `Esc closes the menu, the focus back on More, and the viewer runs on (${JSON.stringify(closed)})`);
    await page.click('#more');
    await page.mouse.click(5, 595);
    check(await page.$eval('#more-menu', (m) => m.hidden), 'a press elsewhere closes the menu');

    // The buttons do what their keys do.
    await page.click('#filled');
    replay.script.push('key space');
    await compareFrame(page, replay, work, 'toolbar-filled');
    check(await page.$eval('#filled', (b) => b.getAttribute('aria-pressed')) === 'true', 'Filled shows as pressed');
    await page.click('#lit');
    replay.script.push('key l');
    await compareFrame(page, replay, work, 'toolbar-lit');
    check(await page.$eval('#lit', (b) => b.getAttribute('aria-pressed')) === 'true', 'Lit shows as pressed');
    // Every surface mode from its button, its frame the replay tool's, [ and ] from the
    // keyboard on the screen; then back to lit.
    for (const [n, [id, key, pressed]] of [['zebra', 'z', 'zebra'], ['', ']', 'zebra'], ['isophotes', 'i', 'isophotes'],
                                      ['', '[', 'isophotes'], ['curvature', 'k', 'curvature'],
                                      ['curvature', 'k', 'curvature'], ['draft', 'd', 'draft'], ['draft', 'd', 'lit']].entries()) {
      if (id === '') {
        await page.focus('#screen');
        await page.keyboard.press(key === '[' ? 'BracketLeft' : 'BracketRight');
      } else {
        await page.click(`#${id}`);
      }
      replay.script.push(`key ${key}`);
      await compareFrame(page, replay, work, `toolbar-mode${n}`);
      check(await page.$eval(`#${pressed}`, (b) => b.getAttribute('aria-pressed')) === 'true', `${pressed} shows as pressed`);
    }
    for (const [id, key] of [['seams', 'c'], ['tangents', 't']]) {
      await page.click(`#${id}`);
      replay.script.push(`key ${key}`);
      await compareFrame(page, replay, work, `toolbar-${id}`);
      check(await page.$eval(`#${id}`, (b) => b.getAttribute('aria-pressed')) === 'true', `${id} shows as pressed`);
    }
    // The view's buttons: each frame as its key gives it.
    for (const [id, key] of [['zoom-in', '0xbb'], ['zoom-in', '0xbb'], ['zoom-out', '0xbd'], ['fit', 'f'],
                             ['front-view', 'digit1'], ['back-view', 'ctrl+digit1'], ['top-view', 'digit7'],
                             ['bottom-view', 'ctrl+digit7'], ['reset-view', 'home']]) {
      await press(page, id);
      replay.script.push(`key ${key}`);
      await compareFrame(page, replay, work, `toolbar-${id}`);
    }
    // Split U and V act where the pointer is: the button, pressed, waits for a click on the
    // picture and splits the patch there, as the key with the pointer there; pressed, then
    // Esc, it waits no more, and a click is a click.
    {
      const lit = await compareFrame(page, replay, work, 'toolbar-before-split');
      const on = surfacePixel(lit);
      const box = await screenBox(page);
      await page.click('#zebra');
      replay.script.push('key z');
      const zebra = await compareFrame(page, replay, work, 'toolbar-zebra-to-split');
      await page.click('#split-u');
      check(await page.$eval('#split-u', (b) => b.getAttribute('aria-pressed')) === 'true' && /click or tap/.test((await status(page)).text),
            'Split U, pressed, waits for a click on the picture and says so');
      await page.mouse.click(...box.at(on.x, on.y));
      replay.script.push(`move ${on.x} ${on.y}`, 'key u');
      const split = await compareFrame(page, replay, work, 'toolbar-split-u');
      check(!split.equals(zebra) && await page.$eval('#split-u', (b) => b.getAttribute('aria-pressed')) === 'false',
            `a click on the picture splits the patch there and Split U waits no more ("${(await status(page)).text}")`);
      await page.click('#split-v');
      await page.keyboard.press('Escape');
      await page.mouse.click(...box.at(on.x + 4, on.y));
      replay.script.push(`move ${on.x + 4} ${on.y}`, `ldown ${on.x + 4} ${on.y}`, `lup ${on.x + 4} ${on.y}`);
      check((await compareFrame(page, replay, work, 'toolbar-split-v-not-now')).equals(split) &&
            await page.$eval('#split-v', (b) => b.getAttribute('aria-pressed')) === 'false', 'Esc: Split V waits no more');
      await page.click('#undo');
      replay.script.push('key ctrl+z');
      check((await compareFrame(page, replay, work, 'toolbar-split-undone')).equals(zebra), 'Undo takes the split back');
      await page.click('#zebra');
      replay.script.push('key z');
    }
    // P: the browser's PNG of the frame, pixel for pixel the frame canvas (the replay tool's).
    await press(page, 'picture');
    check(await page.$eval('#more-menu', (m) => m.hidden), 'a command run from the menu closes it');
    replay.script.push('key p');
    await compareFrame(page, replay, work, 'toolbar-picture');
    const picture = path.join(downloads, 'surface.png');
    await until(() => fs.existsSync(picture) && fs.statSync(picture).size > 0, 'the download of surface.png');
    await new Promise((resolve) => setTimeout(resolve, 200));  // written whole
    const samePixels = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const drawn = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      drawn.drawImage(bitmap, 0, 0);
      const png = drawn.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const viewer = document.getElementById('viewer');
      const frame = viewer.getContext('2d').getImageData(0, 0, viewer.width, viewer.height).data;
      return bitmap.width === viewer.width && png.length === frame.length && png.every((v, i) => v === frame[i]);
    }, fs.readFileSync(picture).toString('base64'));
    fs.rmSync(picture);
    check(samePixels, 'P downloads surface.png, the frame\'s own pixels');
    check(/surface\.png/.test((await status(page)).text), 'the page reports the picture');

    await press(page, 'export-3ds');
    replay.script.push('key tab');
    check(await download('surface.3ds', fs.readFileSync(path.join(replay.run(['keep tab2']), 'tab2.3ds'))),
          'the Export button downloads the export of the mesh on screen');
    await press(page, 'export-glb');
    await checkLayout(page, '800 x 600 with a report in the status line');
    replay.script.push('key g');
    await settle(page);
    const toolbarGlb = fs.readFileSync(path.join(replay.run([]), 'surface.glb'));
    check(isGlb(toolbarGlb) && await download('surface.glb', toolbarGlb),
          'the Export .glb button downloads surface.glb, binary glTF 2, the replay tool\'s G byte for byte');
    await page.click('#save');
    replay.script.push('key 0x53');
    await settle(page);
    check(await download('surface.bpt', fs.readFileSync(path.join(replay.run([]), 'surface.bpt'))),
          'the Save button downloads surface.bpt');

    // Esc closes a panel first; the viewer runs on.
    await page.click('#help-button');
    await settle(page);
    check(await page.$eval('#help', (d) => d.open), 'Help opens the help');
    await checkAccessibility(page, 'the page with the help open');
    await page.keyboard.press('Escape');
    await settle(page);
    check(!(await page.$eval('#help', (d) => d.open)) && !(await page.evaluate(() => bezierViewer.stopped())),
          'Esc closes the help and the viewer runs on');
    await page.keyboard.press('F1');
    await settle(page);
    check(await page.$eval('#help', (d) => d.open), 'F1 opens the help');
    await page.keyboard.press('F1');
    await settle(page);
    check(!(await page.$eval('#help', (d) => d.open)), 'F1 again closes it');
    await press(page, 'start-again');
    check(await page.$eval('#confirm-start', (d) => d.open), 'Start again asks first');
    await checkAccessibility(page, 'the page asking whether to start again');
    await page.keyboard.press('Escape');
    check(!(await page.$eval('#confirm-start', (d) => d.open)) && !(await page.evaluate(() => bezierViewer.stopped())),
          'Esc answers the question no, and the viewer runs on');
    await page.focus('#screen');
    await page.keyboard.press('Space');
    replay.script.push('key space');
    await compareFrame(page, replay, work, 'running-after-esc');
    await page.keyboard.press('Escape');
    await bounded(page.waitForFunction(() => bezierViewer.stopped()), 'Esc with nothing open stops the viewer');
    check(await page.$eval('#stopped', (d) => d.open), 'the page says the viewer has stopped');
    await checkAccessibility(page, 'the stopped page');
    await context.close();
  }

  // --- The help on a small screen, where it scrolls: it opens at its top, the panel focused.
  {
    const {context, page} = await fresh({width: 390, height: 480, hasTouch: true, isMobile: true});
    await page.focus('#screen');
    for (const open of [() => page.keyboard.press('F1'), () => press(page, 'help-button')]) {
      await open();
      await settle(page);
      const help = await page.$eval('#help', (d) => ({open: d.open, top: d.scrollTop, scrolls: d.scrollHeight > d.clientHeight,
                                                      focused: document.activeElement === d}));
      check(help.open && help.scrolls, `the help opens, taller than the small screen (${JSON.stringify(help)})`);
      check(help.top === 0 && help.focused, `the help opens at its top with the focus on it (${JSON.stringify(help)})`);
      await page.keyboard.press('Escape');
      await settle(page);
    }
    await context.close();
  }

  // --- Files: by button, by drop, by address; errors; S under the opened name.
  {
    const {context, page} = await fresh(kSizes[1]);
    const input = await page.$('#open-file');
    await input.uploadFile(netFile('moved.bpt'));
    await until(async () => (await status(page)).text.includes('moved.bpt'), 'the page says it opened moved.bpt');
    const opened = makeReplay(replayTool, work, ['--net', netFile('moved.bpt')]);
    await compareFrame(page, opened, work, 'opened-by-button');
    check(!(await status(page)).failed, `the Open button opens moved.bpt ("${(await status(page)).text}")`);
    await page.focus('#screen');
    await page.keyboard.press('KeyS');
    check(await download('moved.bpt', nets['moved.bpt']), 'S downloads the net under the name it was opened with');
    // Saves after drags, twice: each the file with every drag so far, as the replay tool's
    // saves into the file it opened (a later save is no conflict with the earlier one).
    const movedFile = netFile('moved.bpt');
    const saving = makeReplay(replayTool, work, ['--net', movedFile]);
    const shown = await screenBox(page);
    for (const [dx, dy] of [[25, -20], [-30, 15]]) {
      fs.writeFileSync(movedFile, nets['moved.bpt']);  // as it was before the replay tool's saves
      const frame = await compareFrame(page, saving, work, 'before-a-save');
      const marker = findMarker(frame);
      await page.mouse.move(...shown.at(marker.x, marker.y));
      await page.mouse.down();
      await page.mouse.move(...shown.at(marker.x + dx, marker.y + dy));
      await page.mouse.up();
      await page.keyboard.press('KeyS');
      saving.script.push(`move ${marker.x} ${marker.y}`, `ldown ${marker.x} ${marker.y}`,
                         `move ${marker.x + dx} ${marker.y + dy}`, `lup ${marker.x + dx} ${marker.y + dy}`, 'key 0x53');
      await settle(page);
      fs.writeFileSync(movedFile, nets['moved.bpt']);
      saving.run([]);
      check(await download('moved.bpt', fs.readFileSync(movedFile)), `a save after ${saving.script.length / 5} drags downloads them all`);
    }
    // Enter asks for the coordinates of the point dropped last in a dialog of three number
    // fields, started at its coordinates; Place puts it there, as the replay tool's typed
    // entry does, and S saves it.
    await page.keyboard.press('Enter');
    await until(() => page.$eval('#coordinates', (d) => d.open), 'the coordinates dialog after Enter');
    const fields = ['#coordinate-x', '#coordinate-y', '#coordinate-z'];
    const started = await Promise.all(fields.map((id) => page.$eval(id, (e) => e.value)));
    check(started.every((value) => value !== '' && Number.isFinite(Number(value))), `the fields start at the point (${started})`);
    for (const [i, value] of ['1.25', '0', '3'].entries()) {
      await page.$eval(fields[i], (e, v) => { e.value = v; }, value);
    }
    await page.focus(fields[2]);
    await page.keyboard.press('Enter');
    await until(async () => !(await page.$eval('#coordinates', (d) => d.open)), 'the dialog closed by Place');
    await page.focus('#screen');
    await page.keyboard.press('KeyS');
    saving.script.push('key return', 'text 1.25 0 3', 'key return', 'key 0x53');
    await settle(page);
    const beforeTyped = fs.readFileSync(movedFile);
    fs.writeFileSync(movedFile, nets['moved.bpt']);
    saving.run([]);
    const typed = fs.readFileSync(movedFile);
    check(typed.toString().includes('\n1.25 0 3\n') && await download('moved.bpt', typed),
          'the dialog\'s coordinates are saved as the replay tool\'s typed ones');
    fs.writeFileSync(movedFile, beforeTyped);
    const reopen = await page.$('#open-file');
    await reopen.uploadFile(netFile('moved.bpt'));
    await until(async () => (await status(page)).text.startsWith('opened'), 'the page opens moved.bpt again');

    const drop = (name) => page.evaluate((name, text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], name, {type: 'text/plain'}));
      const screen = document.getElementById('screen');
      screen.dispatchEvent(new DragEvent('dragover', {dataTransfer: transfer, bubbles: true, cancelable: true}));
      screen.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, name, nets[name].toString('latin1'));
    await drop('broken.bpt');
    await until(async () => (await status(page)).failed, 'the page reports the broken file');
    const problem = await status(page);
    check(/^broken\.bpt:4: /.test(problem.text), `a broken file is refused as FILE:LINE: what is wrong ("${problem.text}")`);
    await compareFrame(page, opened, work, 'broken-file-changes-nothing');
    await drop('twice.bpt');
    await until(async () => (await status(page)).text.includes('twice.bpt'), 'the page says it opened twice.bpt');
    await compareFrame(page, makeReplay(replayTool, work, ['--net', netFile('twice.bpt')]), work, 'opened-by-drop');

    // A model in the index format opens whole, and a drag of a shared point saves back in
    // that format, as the replay tool's does.
    await drop('model.txt');
    await until(async () => (await status(page)).text.includes('model.txt'), 'the page says it opened model.txt');
    const model = makeReplay(replayTool, work, ['--net', netFile('model.txt')]);
    const modelFrame = await compareFrame(page, model, work, 'model-opened');
    await dragMarker(page, model, findMarker(modelFrame), 30, 25);
    check(!(await compareFrame(page, model, work, 'model-dragged')).equals(modelFrame), 'the model\'s point moved');
    // G: the two patches as one mesh with the seam shared, the same bytes as the replay tool's.
    await page.keyboard.press('KeyG');
    model.script.push('key g');
    await settle(page);
    const modelGlb = fs.readFileSync(path.join(model.run([]), 'surface.glb'));
    check(isGlb(modelGlb) && await download('surface.glb', modelGlb),
          'G downloads the dragged model as surface.glb, the replay tool\'s file byte for byte');
    await page.keyboard.press('KeyS');
    model.script.push('key 0x53');
    model.run([]);  // the replay tool saves into the file it opened
    check(await download('model.txt', fs.readFileSync(path.join(netWork, 'model.txt'))),
          'S downloads model.txt in its own format, as the replay tool saves it');
    await context.close();

    const byAddress = await fresh(kSizes[1], `${server.url}?net=nets/moved.bpt`);
    await until(async () => (await status(byAddress.page)).text.includes('moved.bpt'), 'the page opens ?net=');
    await compareFrame(byAddress.page, opened, work, 'opened-by-address');
    check(await byAddress.page.evaluate(() => location.search) === '', 'the address forgets ?net= once opened');
    await byAddress.context.close();

    const asked = server.requests.length;
    const foreign = `http://localhost:${server.port}/nets/moved.bpt`;
    const elsewhere = await fresh(kSizes[1], `${server.url}?net=${encodeURIComponent(foreign)}`);
    await until(async () => (await status(elsewhere.page)).failed, 'the page refuses another site\'s file');
    const refusal = await status(elsewhere.page);
    check(refusal.text.startsWith(foreign) && /own site/.test(refusal.text), `another site's file is refused ("${refusal.text}")`);
    check(!server.requests.slice(asked).includes('/nets/moved.bpt'), 'the other site is never asked');
    await elsewhere.context.close();

    const missing = await fresh(kSizes[1], `${server.url}?net=nets/none.bpt`);
    await until(async () => (await status(missing.page)).failed, 'the page reports a missing file');
    check(/^nets\/none\.bpt: .*404/.test((await status(missing.page)).text),
          `a missing file is reported ("${(await status(missing.page)).text}")`);
    await missing.context.close();
  }

  // --- The work kept: a reload restores a drag; Start again forgets it after asking.
  {
    const {context, page} = await fresh(kSizes[1]);
    const replay = makeReplay(replayTool, work);
    const start = await compareFrame(page, replay, work, 'kept-start');
    const marker = findMarker(start);
    const box = await screenBox(page);
    const lines = [`move ${marker.x} ${marker.y}`, `ldown ${marker.x} ${marker.y}`,
                   `move ${marker.x + 40} ${marker.y - 30}`, `lup ${marker.x + 40} ${marker.y - 30}`];
    await page.mouse.move(...box.at(marker.x, marker.y));
    await page.mouse.down();
    await page.mouse.move(...box.at(marker.x + 40, marker.y - 30));
    await page.mouse.up();
    replay.script.push(...lines);
    const dragged = await compareFrame(page, replay, work, 'kept-dragged');
    check(!dragged.equals(start), 'the drag moved a point');
    const netName = () => page.$eval('#net-name', (e) => e.textContent);
    check(await netName() === '*surface.bpt', `the changed net is marked (${await netName()})`);
    // A second drop, so that an undo after the reload has one to go back to.
    const other = findMarker(dragged);
    await page.mouse.move(...box.at(other.x, other.y));
    await page.mouse.down();
    await page.mouse.move(...box.at(other.x - 35, other.y + 20));
    await page.mouse.up();
    replay.script.push(`move ${other.x} ${other.y}`, `ldown ${other.x} ${other.y}`,
                       `move ${other.x - 35} ${other.y + 20}`, `lup ${other.x - 35} ${other.y + 20}`);
    const twice = await compareFrame(page, replay, work, 'kept-dragged-twice');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    replay.script.push('key ctrl+z');
    check((await compareFrame(page, replay, work, 'kept-undone')).equals(dragged), 'Ctrl+Z takes the last drop back');
    await page.click('#redo');
    replay.script.push('key ctrl+y');
    check((await compareFrame(page, replay, work, 'kept-redone')).equals(twice), 'Redo does it again');

    await bounded(page.reload(), 'the reload');
    await waitForViewer(page);
    await compareFrame(page, replay, work, 'kept-after-reload');
    check(/Restored/.test((await status(page)).text), `the page says it restored the net ("${(await status(page)).text}")`);
    check(await netName() === '*surface.bpt', `after the reload the net is still marked as changed (${await netName()})`);
    // The undo steps came back with the net.
    await page.focus('#screen');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    replay.script.push('key ctrl+z');
    check((await compareFrame(page, replay, work, 'kept-undone-after-reload')).equals(dragged),
          'after the reload Ctrl+Z still takes the last drop back');
    await page.click('#undo');
    replay.script.push('key ctrl+z');
    check((await compareFrame(page, replay, work, 'kept-undone-twice')).equals(start), 'Undo again: the net as it started');
    check(await netName() === 'the built-in net', `undone to the start, the net is no longer marked (${await netName()})`);
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    replay.script.push('key shift', 'key ctrl+shift+z');
    check((await compareFrame(page, replay, work, 'kept-redone-after-reload')).equals(dragged), 'Ctrl+Shift+Z redoes');
    await page.keyboard.press('KeyS');
    check(await download('surface.bpt', fs.readFileSync(path.join(replay.run(['key 0x53']), 'surface.bpt'))),
          'S after the reload downloads the net as it is');
    replay.script.push('key 0x53');
    check(await netName() === 'surface.bpt', `saved, the net is no longer marked (${await netName()})`);
    await bounded(page.reload(), 'a reload after the save');
    await waitForViewer(page);
    await compareFrame(page, replay, work, 'kept-saved-after-reload');
    check(await netName() === 'surface.bpt', `a reload after the save: the net is still not marked (${await netName()})`);

    // An address refused as the work comes back: the page says both.
    const foreign = `http://localhost:${server.port}/nets/moved.bpt`;
    await bounded(page.goto(`${server.url}?net=${encodeURIComponent(foreign)}`), 'the page with another site\'s file');
    await waitForViewer(page);
    const both = await status(page);
    check(both.failed && both.text.includes(foreign) && /own site/.test(both.text) && /Restored/.test(both.text),
          `a refused address and the restored work are both reported ("${both.text}")`);
    await compareFrame(page, replay, work, 'kept-after-refused-address');

    await press(page, 'start-again');
    await page.click('#confirm-start-no');
    check(!(await page.$eval('#confirm-start', (d) => d.open)), 'Cancel keeps the net');
    await compareFrame(page, replay, work, 'kept-after-cancel');
    await press(page, 'start-again');
    await Promise.all([page.waitForNavigation(), page.click('#confirm-start-yes')]);
    await waitForViewer(page);
    await compareFrame(page, makeReplay(replayTool, work), work, 'started-again');
    await bounded(page.reload(), 'a reload after starting again');
    await waitForViewer(page);
    await compareFrame(page, makeReplay(replayTool, work), work, 'started-again-reloaded');
    await context.close();
  }

  // --- A split and a drag after it come back with a reload, with their undo steps; work
  // kept as a page before splits were kept it comes back too; a damaged record is refused.
  {
    const {context, page} = await fresh(kSizes[1]);
    const replay = makeReplay(replayTool, work);
    const box = await screenBox(page);
    const netName = () => page.$eval('#net-name', (e) => e.textContent);
    const press = async (code, lines) => {
      await page.keyboard.press(code);
      replay.script.push(...lines);
    };
    const ctrl = async (code, line) => {
      await page.keyboard.down('Control');
      await page.keyboard.press(code);
      await page.keyboard.up('Control');
      replay.script.push(line);
    };
    const reload = async (what) => {
      await bounded(page.reload(), what);
      await waitForViewer(page);
      await page.focus('#screen');
      await page.keyboard.press('KeyZ');  // the surface mode again: a reload starts in the net's
    };
    await page.focus('#screen');
    await press('KeyZ', ['key z']);
    const unsplit = await compareFrame(page, replay, work, 'split-kept-start');
    await page.mouse.move(...box.at(350, 400));
    await press('KeyU', ['move 350 400', 'key u']);
    const split = await compareFrame(page, replay, work, 'split-kept-split');
    check(!split.equals(unsplit), 'U split the patch under the cursor');
    const marker = findMarker(split);
    await dragMarker(page, replay, marker, 30, -25);
    const dragged = await compareFrame(page, replay, work, 'split-kept-dragged');
    check(!dragged.equals(split), 'the drag after the split moved a point');

    await reload('the reload after a split');
    check((await compareFrame(page, replay, work, 'split-kept-reloaded')).equals(dragged),
          'after the reload the split net is as it was, with the drag');
    check(/Restored/.test((await status(page)).text) && (await netName()).startsWith('*surface.bpt'),
          `the split net is restored and marked (${(await status(page)).text}, ${await netName()})`);
    await ctrl('KeyZ', 'key ctrl+z');
    check((await compareFrame(page, replay, work, 'split-kept-undone')).equals(split), 'Ctrl+Z takes the drag back');
    await ctrl('KeyZ', 'key ctrl+z');
    check((await compareFrame(page, replay, work, 'split-kept-unsplit')).equals(unsplit), 'Ctrl+Z again takes the split back');
    check(!(await netName()).includes('*'), `unsplit, the net is no longer marked (${await netName()})`);
    await ctrl('KeyY', 'key ctrl+y');
    await ctrl('KeyY', 'key ctrl+y');
    check((await compareFrame(page, replay, work, 'split-kept-redone')).equals(dragged), 'redo makes the split and the drag again');

    // A damaged split: a row of it naming a point no model has.
    const {key, record} = await keptRecord(page);
    const words = record.indexOf(kKeptMark) + 4;
    check(words > 4, 'the kept record has its ring of splits');
    const damaged = Buffer.from(record);
    damaged.writeInt32LE(0x7FFFFFFF, words + 4 * 8);  // the first row's first point
    await putRecord(page, key, damaged);
    await reload('the reload with a damaged split');
    const refusal = await status(page);
    check(refusal.failed && /does not fit/.test(refusal.text), `a damaged split is refused ("${refusal.text}")`);
    replay.script.splice(0, replay.script.length, 'key z');
    check((await compareFrame(page, replay, work, 'split-kept-refused')).equals(unsplit),
          'refused, the page shows the net as it started');

    // Split, saved and dragged: the reload reads the saved file, which numbers its points
    // afresh, and takes the split's numbering back for the steps and the next save.
    await page.mouse.move(...box.at(350, 400));
    await press('KeyU', ['move 350 400', 'key u']);
    await page.keyboard.press('KeyS');
    check(await download('surface.bpt', fs.readFileSync(path.join(replay.run(['key 0x53']), 'surface.bpt'))),
          'S saves the split net');
    replay.script.push('key 0x53');
    const savedSplit = await compareFrame(page, replay, work, 'split-kept-saved');
    await dragMarker(page, replay, findMarker(savedSplit), 30, -25);
    const draggedAfterSave = await compareFrame(page, replay, work, 'split-kept-saved-dragged');
    await reload('the reload after a save of the split');
    check((await compareFrame(page, replay, work, 'split-kept-saved-reloaded')).equals(draggedAfterSave),
          'after the reload the saved split net is as it was, with the drag after the save');
    await ctrl('KeyZ', 'key ctrl+z');
    check((await compareFrame(page, replay, work, 'split-kept-saved-undone')).equals(savedSplit) &&
          !(await netName()).includes('*'), `Ctrl+Z gives the net as saved, not marked (${await netName()})`);
    await ctrl('KeyZ', 'key ctrl+z');
    check((await compareFrame(page, replay, work, 'split-kept-saved-unsplit')).equals(unsplit), 'Ctrl+Z again takes the split back');
    await ctrl('KeyY', 'key ctrl+y');
    await ctrl('KeyY', 'key ctrl+y');
    await page.keyboard.press('KeyS');
    check(await download('surface.bpt', fs.readFileSync(path.join(replay.run(['key 0x53']), 'surface.bpt'))),
          'S after the reload saves what the replay tool saves');
    await context.close();
  }

  // --- Drags kept as the page kept them before it kept splits: the undo history alone.
  {
    const {context, page} = await fresh(kSizes[1]);
    const replay = makeReplay(replayTool, work);
    const start = await compareFrame(page, replay, work, 'old-kept-start');
    const marker = findMarker(start);
    await dragMarker(page, replay, marker, 40, -30);
    const once = await compareFrame(page, replay, work, 'old-kept-once');
    await dragMarker(page, replay, findMarker(once), -35, 20);
    const twice = await compareFrame(page, replay, work, 'old-kept-twice');
    const {key, record} = await keptRecord(page);
    await putRecord(page, key, record.subarray(0, record.indexOf(kKeptMark)));
    await bounded(page.reload(), 'the reload of work kept the old way');
    await waitForViewer(page);
    check((await compareFrame(page, replay, work, 'old-kept-reloaded')).equals(twice), 'the old way kept drags come back');
    await page.focus('#screen');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    replay.script.push('key ctrl+z');
    check((await compareFrame(page, replay, work, 'old-kept-undone')).equals(once), 'and their undo steps with them');
    await context.close();
  }

  // --- Two tabs: each keeps its own work; a reload brings back its own; a new tab takes
  // over the work of a tab closed, never of one still open.
  {
    const {context, page} = await fresh(kSizes[1]);
    const netName = (tab) => tab.$eval('#net-name', (e) => e.textContent);
    const replay = makeReplay(replayTool, work);
    const start = await compareFrame(page, replay, work, 'tabs-start');
    await dragMarker(page, replay, findMarker(start), 30, 30);
    const dragged = await compareFrame(page, replay, work, 'tabs-first-dragged');

    const second = await context.newPage();
    second.on('pageerror', (error) => check(false, `no error in the page: ${error.message}`));
    await second.setViewport(kSizes[1]);
    await bounded(second.goto(server.url), 'the second tab loads');
    await waitForViewer(second);
    await compareFrame(second, makeReplay(replayTool, work), work, 'tabs-second-starts-afresh');
    const input = await second.$('#open-file');
    await input.uploadFile(netFile('twice.bpt'));
    await until(async () => (await status(second)).text.includes('twice.bpt'), 'the second tab opens twice.bpt');
    const twice = makeReplay(replayTool, work, ['--net', netFile('twice.bpt')]);
    await compareFrame(second, twice, work, 'tabs-second-opened');

    // A tab behind another draws no frames: each in front while it is looked at.
    await page.bringToFront();
    await bounded(page.reload(), 'the first tab reloads');
    await waitForViewer(page);
    check((await compareFrame(page, replay, work, 'tabs-first-reloaded')).equals(dragged) &&
          await netName(page) === '*surface.bpt', `the first tab's reload brings back its own work (${await netName(page)})`);
    await second.bringToFront();
    await bounded(second.reload(), 'the second tab reloads');
    await waitForViewer(second);
    await compareFrame(second, twice, work, 'tabs-second-reloaded');
    check(await netName(second) === 'twice.bpt', `the second tab's reload brings back its own file (${await netName(second)})`);

    // The first tab closed, a new one takes over its work.
    await page.close({runBeforeUnload: true});
    const third = await context.newPage();
    await third.setViewport(kSizes[1]);
    await bounded(third.goto(server.url), 'a third tab loads');
    await waitForViewer(third);
    check((await compareFrame(third, replay, work, 'tabs-third-takes-over')).equals(dragged) &&
          /closed/.test((await status(third)).text),
          `a new tab takes over the work of the tab closed ("${(await status(third)).text}")`);
    await context.close();
  }

  // --- Touch, on a phone: a finger near a marker drags it, elsewhere turns, two pinch.
  {
    const {context, page, cdp} = await fresh(kSizes[0]);
    const replay = makeReplay(replayTool, work);
    const start = await compareFrame(page, replay, work, 'touch-start');
    const box = await screenBox(page);
    const {framePosition, touch, nearest} = touchScreen(cdp, box);

    // A finger 9 CSS pixels beside a marker, off every marker's own pixels.
    const marker = findMarker(start);
    const [mx, my] = box.at(marker.x, marker.y).map(Math.round);
    const finger = [mx + 9, my + 5];
    const down = framePosition(...finger);
    check(start[4 * (down.y * kSize + down.x) + 3] === 255, 'the finger is off the marker\'s own pixels');
    const picked = nearest(start, down);
    if (check(picked !== null, 'a marker lies within the finger\'s reach')) {
      const path1 = [[finger[0] + 20, finger[1] + 10], [finger[0] + 45, finger[1] + 30]];
      await touch('touchStart', [finger]);
      for (const p of path1) await touch('touchMove', [p]);
      await touch('touchEnd', []);
      const [dx, dy] = [picked.x - down.x, picked.y - down.y];
      replay.script.push(`move ${picked.x} ${picked.y}`, `ldown ${picked.x} ${picked.y}`);
      for (const p of path1) {
        const f = framePosition(...p);
        replay.script.push(`move ${f.x + dx} ${f.y + dy}`);
      }
      const last = framePosition(...path1[path1.length - 1]);
      replay.script.push(`lup ${last.x + dx} ${last.y + dy}`);
      const dragged = await compareFrame(page, replay, work, 'touch-drag');
      check(!dragged.equals(start), 'the finger dragged the marker');
    }

    // One finger far from every marker turns the view as the right button does.
    const turnAt = [Math.round(box.left + 20), Math.round(box.top + box.height - 20)];
    const turnPath = [[turnAt[0] + 60, turnAt[1] - 40], [turnAt[0] + 150, turnAt[1] - 120]];
    await touch('touchStart', [turnAt]);
    for (const p of turnPath) await touch('touchMove', [p]);
    await touch('touchEnd', []);
    const t0 = framePosition(...turnAt);
    replay.script.push(`move ${t0.x} ${t0.y}`, `rdown ${t0.x} ${t0.y}`);
    for (const p of turnPath) {
      const f = framePosition(...p);
      replay.script.push(`move ${f.x} ${f.y}`);
    }
    const tEnd = framePosition(...turnPath[turnPath.length - 1]);
    replay.script.push(`rup ${tEnd.x} ${tEnd.y}`);
    const turned = await compareFrame(page, replay, work, 'touch-turn');
    check(!turned.equals(start), 'the finger turned the view');

    // Two fingers: the one-finger turn ends, then they pan (the middle button at their
    // midpoint) and zoom (the wheel there, four notches each time they double apart).
    const a = [Math.round(box.left + 30), Math.round(box.top + 30)];
    const b0 = [a[0] + 40, a[1] + 30];
    const spread = [[a[0] - 10, a[1] - 10, b0[0] + 30, b0[1] + 20], [a[0] - 20, a[1] - 15, b0[0] + 90, b0[1] + 70]];
    await touch('touchStart', [a]);
    await touch('touchStart', [a, b0]);
    for (const [ax, ay, bx, by] of spread) await touch('touchMove', [[ax, ay], [bx, by]]);
    await touch('touchEnd', [spread[1].slice(0, 2)]);
    await touch('touchEnd', []);
    const fa = framePosition(...a);
    const middle = (p, q) => framePosition((p[0] + q[0]) / 2, (p[1] + q[1]) / 2);
    const m0 = middle(a, b0);
    replay.script.push(`move ${fa.x} ${fa.y}`, `rdown ${fa.x} ${fa.y}`, `rup ${fa.x} ${fa.y}`);
    replay.script.push(`move ${m0.x} ${m0.y}`, `mdown ${m0.x} ${m0.y}`);
    const apart = Math.hypot(b0[0] - a[0], b0[1] - a[1]);
    let sent = 0;
    let last = m0;
    for (const [ax, ay, bx, by] of spread) {
      const m = middle([ax, ay], [bx, by]);
      if (m.x !== last.x || m.y !== last.y) replay.script.push(`move ${m.x} ${m.y}`);
      last = m;
      const parts = Math.round(4 * Math.log2(Math.hypot(bx - ax, by - ay) / apart) * 120);
      if (parts !== sent) replay.script.push(`wheel ${m.x} ${m.y} ${parts - sent}`);
      sent = parts;
    }
    replay.script.push(`mup ${last.x} ${last.y}`);
    check(replay.script.some((line) => line.startsWith('wheel')), 'spreading two fingers turns the wheel');
    const pinched = await compareFrame(page, replay, work, 'touch-pinch');
    check(!pinched.equals(turned), 'spreading two fingers zoomed in');

    await context.close();
  }

  // --- Choosing by touch: two fingers tapped together Shift + click the marker nearest the
  // first, choosing it or no longer; a chosen marker's drag takes the chosen points with it
  // (the typed entry then asks for an offset); one finger tapped off the markers chooses none.
  {
    const {context, page, cdp} = await fresh(kSizes[0]);
    const replay = makeReplay(replayTool, work);
    const start = await compareFrame(page, replay, work, 'choose-start');
    const box = await screenBox(page);
    const {framePosition, touch, nearest} = touchScreen(cdp, box);
    // A finger 9 and 5 CSS pixels off a marker; another far from every marker.
    const fingerBeside = (marker) => box.at(marker.x, marker.y).map((v, i) => Math.round(v) + (i === 0 ? 9 : 5));
    const elsewhere = [Math.round(box.left + 20), Math.round(box.top + box.height - 20)];
    // Two fingers down and up, the first one moved by `jitter` (within the slop) on the way.
    const tapTwo = async (first, jitter) => {
      const moved = [first[0] + jitter[0], first[1] + jitter[1]];
      await touch('touchStart', [first]);
      await touch('touchStart', [first, elsewhere]);
      await touch('touchMove', [moved, elsewhere]);
      await touch('touchEnd', [moved]);
      await touch('touchEnd', []);
    };
    // What the tap is: the first finger's press and release on its marker, then Shift + click there.
    const tapLines = (frame, first) => {
      const p = nearest(frame, framePosition(...first));
      return [`move ${p.x} ${p.y}`, `ldown ${p.x} ${p.y}`, `lup ${p.x} ${p.y}`, `ldown ${p.x} ${p.y} shift`, `lup ${p.x} ${p.y} shift`];
    };
    // Two markers, of the first point and the last that show whole.
    const markers = Array.from({length: 16}, (_, k) => findMarker(start, k)).filter((m) => m && m.score === 4);
    if (markers.length < 2) throw new Error(`two markers to choose, not ${markers.length}`);
    const [a, b] = [markers[0], markers[markers.length - 1]];
    await tapTwo(fingerBeside(a), [0, 0]);
    replay.script.push(...tapLines(start, fingerBeside(a)));
    const chosenA = await compareFrame(page, replay, work, 'choose-two-fingers');
    check(!chosenA.equals(start), 'a two-finger tap chose the marker');
    await tapTwo(fingerBeside(b), [4, -3]);
    replay.script.push(...tapLines(chosenA, fingerBeside(b)));
    const chosenBoth = await compareFrame(page, replay, work, 'choose-two-fingers-moved-a-little');
    check(!chosenBoth.equals(chosenA), 'a two-finger tap a finger moved within the slop chose a second marker');

    const from = fingerBeside(a);
    const path = [[from[0] + 25, from[1] + 15], [from[0] + 40, from[1] + 30]];
    await touch('touchStart', [from]);
    for (const p of path) await touch('touchMove', [p]);
    await touch('touchEnd', []);
    const picked = nearest(chosenBoth, framePosition(...from));
    const down = framePosition(...from);
    replay.script.push(`move ${picked.x} ${picked.y}`, `ldown ${picked.x} ${picked.y}`);
    for (const p of path) {
      const f = framePosition(...p);
      replay.script.push(`move ${f.x + picked.x - down.x} ${f.y + picked.y - down.y}`);
    }
    const last = framePosition(...path[path.length - 1]);
    replay.script.push(`lup ${last.x + picked.x - down.x} ${last.y + picked.y - down.y}`);
    const dragged = await compareFrame(page, replay, work, 'choose-drag-both');
    await page.click('#type-point');
    await until(() => page.$eval('#coordinates', (d) => d.open), 'the coordinates dialog after Type point');
    check(/chosen points by/.test(await page.$eval('#coordinates-title', (e) => e.textContent)),
          'Type point with two chosen asks for an offset');
    await page.keyboard.press('Escape');
    replay.script.push('key return', 'key esc');

    await tapTwo(fingerBeside(a), [0, 0]);
    replay.script.push(...tapLines(dragged, fingerBeside(a)));
    const oneLess = await compareFrame(page, replay, work, 'choose-two-fingers-again');
    check(!oneLess.equals(dragged), 'a second two-finger tap on a chosen marker takes it out');
    await touch('touchStart', [elsewhere]);
    await touch('touchEnd', []);
    const off = framePosition(...elsewhere);
    replay.script.push(`move ${off.x} ${off.y}`, `rdown ${off.x} ${off.y}`, `rup ${off.x} ${off.y}`,
                       `ldown ${off.x} ${off.y}`, `lup ${off.x} ${off.y}`);
    const none = await compareFrame(page, replay, work, 'choose-none-by-tap');
    check(!none.equals(oneLess), 'one finger tapped off the markers chose none');
    // Split V, pressed, takes the next tap on the picture as the place to split.
    await page.click('#filled');
    replay.script.push('key space');
    const on = surfacePixel(await compareFrame(page, replay, work, 'choose-filled'));
    await page.click('#zebra');
    await page.click('#split-v');
    const [tx, ty] = box.at(on.x, on.y).map(Math.round);
    await touch('touchStart', [[tx, ty]]);
    await touch('touchMove', [[tx + 30, ty + 20]]);
    await touch('touchEnd', []);
    const tapped = framePosition(tx, ty);
    replay.script.push('key z');
    const beforeSplit = replay.frame('choose-zebra');
    replay.script.push(`move ${tapped.x} ${tapped.y}`, 'key v');
    check(!(await compareFrame(page, replay, work, 'choose-split-v-by-tap')).equals(beforeSplit),
          'a tap after Split V splits the patch there, and the rest of that touch does nothing');
    await context.close();
  }

  // --- Two fingers 40 CSS pixels apart spread to 80, a pixel each at a time about a
  // midpoint that stays, on a page fresh (no part of a notch left over): a doubling is
  // four quarter steps there, whatever the spread.
  {
    const {context, page, cdp} = await fresh(kSizes[0]);
    const replay = makeReplay(replayTool, work);
    await compareFrame(page, replay, work, 'pinch-start');
    const box = await screenBox(page);
    const {framePosition, touch} = touchScreen(cdp, box);
    // Off every marker, so that the first finger turns the view.
    const centre = [Math.round(box.left + 30), Math.round(box.top + box.height - 30)];
    const pair = (half) => [[centre[0] - half, centre[1]], [centre[0] + half, centre[1]]];
    await touch('touchStart', [pair(20)[0]]);
    await touch('touchStart', pair(20));
    for (let half = 21; half <= 40; ++half) await touch('touchMove', pair(half));
    await touch('touchEnd', [pair(40)[0]]);
    await touch('touchEnd', []);
    const f0 = framePosition(...pair(20)[0]);
    const mid = framePosition(...centre);
    replay.script.push(`move ${f0.x} ${f0.y}`, `rdown ${f0.x} ${f0.y}`, `rup ${f0.x} ${f0.y}`,
                       `move ${mid.x} ${mid.y}`, `mdown ${mid.x} ${mid.y}`);
    replay.script.push(...Array(3).fill(`wheel ${mid.x} ${mid.y} 120`));
    const threeSteps = replay.frame('pinch-three-steps');
    replay.script.push(`wheel ${mid.x} ${mid.y} 120`, `mup ${mid.x} ${mid.y}`);
    const doubled = await compareFrame(page, replay, work, 'pinch-doubled');
    check(!doubled.equals(threeSteps), 'fingers twice as far apart zoom four quarter steps, not three');
    await context.close();
  }

  // --- Installable, and offline after the first visit (in the browser's own profile:
  // chromium installs nothing from a private one).
  {
    const page = await openViewer(browser, server.url, kSizes[1]);
    const cdp = await page.createCDPSession();
    await bounded(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 'the service worker is ready');
    await until(() => page.evaluate(() => navigator.serviceWorker.controller !== null), 'the service worker takes the page');
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0 && manifest.url.endsWith('manifest.webmanifest'),
          `the manifest is read without errors (${JSON.stringify(manifest.errors)})`);
    const installable = await cdp.send('Page.getInstallabilityErrors').catch((error) => ({error: error.message}));
    check(installable.installabilityErrors && installable.installabilityErrors.length === 0,
          `chromium can install the page (${JSON.stringify(installable)})`);
    await page.setOfflineMode(true);
    const asked = server.requests.length;
    await bounded(page.reload(), 'the reload offline');
    await waitForViewer(page);
    check(server.requests.length === asked, 'offline, nothing reaches the server');
    await compareFrame(page, makeReplay(replayTool, work), work, 'offline-start');
    await page.setOfflineMode(false);
    await page.close();
  }
}, Object.fromEntries(Object.entries(nets).map(([name, bytes]) => [`/nets/${name}`, bytes])));
