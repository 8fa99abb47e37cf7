// The page's side of the web shell (see web_page.h): the canvases, the pointer, touches
// and keys, the toolbar, the panels, downloads, files handed to the page and the work kept
// in the browser's storage. Linked into the module's script with --js-library.

mergeInto(LibraryManager.library, {
  $webPage__deps: ['$FS'],
  $webPage: {
    canvas: null,         // the frame, 1000 x 1000, as the program drew it (the tests read it)
    context: null,
    screen: null,         // what the user sees and touches: the frame at the size of the page
    screenContext: null,
    image: null,          // an ImageData over the module's canvas pixels, made on first use
    stopped: false,
    buttons: 0,           // the mouse buttons pressed on the screen, not yet released (1 left, 2 right, 4 middle)
    last: {x: -1, y: -1}, // the frame position last sent
    rightReleasedAt: -1e9, // performance.now() of the last right release
    frameWaiters: [],     // resolved at the end of the next animation frame's passes
    framesShown: 0,
    touches: null,        // a Map: pointerId -> each finger's frame and page position, and where it landed (made at start)
    touch: null,          // the gesture the fingers make: {kind: 'drag'|'turn'|'two'|'pinch'|'done', ...}

    // Window message codes, as app/messages.h has them.
    kKeyDown: 0x100, kMouseMove: 0x200, kLeftDown: 0x201, kLeftUp: 0x202, kRightDown: 0x204,
    kRightUp: 0x205, kMiddleDown: 0x207, kMiddleUp: 0x208, kWheel: 0x20A, kCaptureChanged: 0x215,
    kWheelNotch: 120,
    held: 0,              // the modifiers of the event being turned into messages (1 Shift, 2 Ctrl)
    wheelRest: 0,         // the part of a wheel notch not sent yet
    pointerAt: null,      // the mouse's page position at its latest event
    screenMilliseconds: 0, // what painting the screen has cost, and how often it was painted
    screenPaints: 0,
    kStorageKey: 'bezier-viewer.kept-net',      // the work the page kept before each tab kept its own
    kTabWorkPrefix: 'bezier-viewer.kept-net.',  // + a tab's name: the work that tab keeps
    kTabNameKey: 'bezier-viewer.tab',           // the tab's name, in the tab's session storage
    workKey: null,        // where this tab keeps its work (ownWorkKey), once known
    keptFrom: '',         // whose work this tab took at start-up, as the restore message says it
    startNotes: null,     // what the page said while it started, shown together until the first input
    kNetFolder: '/nets',
    foldOrder: null,      // the toolbar's buttons in the units they fold in, the first to fold into the More menu first (made at start)
    groupButtons: null,   // each toolbar group and its buttons in their order: [{group, buttons}]
    aimed: null,          // the toolbar button of a command at the cursor that waits for a press on the picture
    spent: null,          // the pointer whose press ran that command: the rest of its press does nothing
    // A finger picks the marker nearest to it within about 7 mm: CSS pixels are 1/96 inch.
    kTouchReachCss: 7 / 25.4 * 96,
    // A finger that has gone no further than this from where it landed (about 2 mm, in CSS
    // pixels) has not moved: a tap is a touch that never did.
    kTouchSlopCss: 8,

    // A pointer position as a frame pixel: the screen may be drawn at any size.
    framePosition: function(event) {
      var box = webPage.screen.getBoundingClientRect();
      return {
        x: Math.floor((event.clientX - box.left) * webPage.canvas.width / box.width),
        y: Math.floor((event.clientY - box.top) * webPage.canvas.height / box.height),
      };
    },

    // Mouse messages carry the modifiers as Windows's do (MK_SHIFT 4, MK_CONTROL 8).
    send: function(message, position, wParam) {
      webPage.startNotes = null;
      var held = webPage.held;
      if (wParam === undefined) wParam = message >= webPage.kMouseMove ? (held & 1 ? 4 : 0) | (held & 2 ? 8 : 0) : 0;
      _webQueueMessage(message, wParam, position.x | 0, position.y | 0, held);
    },

    heldOf: function(event) {
      return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0);
    },

    // A wheel turn of `notches` at `position`, in parts of kWheelNotch as a fine wheel
    // sends them; what does not make a whole part waits for the next turn.
    sendWheel: function(position, notches) {
      var turn = notches * webPage.kWheelNotch + webPage.wheelRest;
      var whole = Math.max(-32768, Math.min(32767, Math.trunc(turn)));
      webPage.wheelRest = turn - whole;
      webPage.sendWheelParts(position, whole);
    },

    // `parts` (of kWheelNotch, 16 bits) as one wheel message at `position`.
    sendWheelParts: function(position, parts) {
      if (parts === 0) return;
      webPage.moveTo(position);
      var flags = (webPage.held & 1 ? 4 : 0) | (webPage.held & 2 ? 8 : 0);
      webPage.send(webPage.kWheel, position, ((parts & 0xFFFF) << 16 | flags) >>> 0);
    },

    // Wheel events come in pixels, lines or pages; a notch is 100 pixels (chromium's) or 3
    // lines. Their positions are whole page pixels where the pointer's are finer: where the
    // pointer last moved to is the wheel's place, so that both name the same frame pixel.
    onWheel: function(event) {
      if (webPage.stopped) return;
      event.preventDefault();
      webPage.held = webPage.heldOf(event);
      var perNotch = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
      var pointer = webPage.pointerAt;
      var same = pointer && Math.floor(pointer.clientX) === Math.floor(event.clientX) &&
                 Math.floor(pointer.clientY) === Math.floor(event.clientY);
      webPage.sendWheel(same ? webPage.framePosition(pointer) : webPage.framePosition(event), -event.deltaY / perNotch);
    },

    moveTo: function(position) {
      if (position.x === webPage.last.x && position.y === webPage.last.y) return;
      webPage.last = position;
      webPage.send(webPage.kMouseMove, position);
    },

    // Every mouse or pen event: a movement when the position changed, then a press or
    // release when the event changed a button (the first press is a pointerdown, later
    // ones come as pointermove events). A button already held when the pointer came in
    // over the canvas is no press, as on the desktop.
    onPointer: function(event) {
      if (webPage.stopped) return;
      if (webPage.spent === event.pointerId) {
        event.preventDefault();
        if (event.type === 'pointerup' || event.type === 'pointercancel') webPage.spent = null;
        return;
      }
      var first = event.pointerType === 'touch' ? webPage.touches.size === 0 : event.button === 0;
      if (webPage.aimed && event.type === 'pointerdown' && first) {
        webPage.runAimed(event);
        return;
      }
      webPage.held = webPage.heldOf(event);
      if (event.pointerType === 'touch') {
        webPage.onTouch(event);
        return;
      }
      var position = webPage.framePosition(event);
      webPage.pointerAt = {clientX: event.clientX, clientY: event.clientY};
      var bit = event.button === 0 ? 1 : event.button === 2 ? 2 : event.button === 1 ? 4 : 0;
      var down = bit !== 0 && (event.buttons & bit) !== 0;
      if (event.type === 'pointerdown' && down) {
        // Held buttons keep reporting, the release outside the canvas included.
        try { webPage.screen.setPointerCapture(event.pointerId); } catch (e) {}
        event.preventDefault();
        webPage.screen.focus({preventScroll: true});
      }
      webPage.moveTo(position);
      if (bit === 0) return;
      webPage.buttons = down ? webPage.buttons | bit : webPage.buttons & ~bit;
      if (bit === 2 && !down) webPage.rightReleasedAt = performance.now();
      if (bit === 1) webPage.send(down ? webPage.kLeftDown : webPage.kLeftUp, position);
      if (bit === 2) webPage.send(down ? webPage.kRightDown : webPage.kRightUp, position);
      if (bit === 4) webPage.send(down ? webPage.kMiddleDown : webPage.kMiddleUp, position);
    },

    // Touches. One finger on a marker (the nearest within reach) drags it, as the left
    // button would from the marker's own pixel: the press goes to that pixel and every
    // movement keeps the finger's offset from it, so the marker does not jump. One finger
    // elsewhere turns the view, as the right button held; tapped there (never moved), it
    // is also a left click, which chooses no marker. Two fingers end either gesture; tapped
    // together, they are a Shift + click on the marker nearest the first (or else the
    // second), which chooses it or no longer; moved, they pan, as the middle button held at
    // their midpoint, and zoom by how far apart they move, as the wheel there: twice as far
    // apart is four notches, the zoom's quarter steps. A finger's movements within the
    // slop of where it landed are held back until it leaves it. Lifting a finger ends the
    // gesture; the fingers do nothing more until all are lifted.
    onTouch: function(event) {
      var touches = webPage.touches;
      var position = webPage.framePosition(event);
      event.preventDefault();
      if (event.type === 'pointerdown') {
        try { webPage.screen.setPointerCapture(event.pointerId); } catch (e) {}
        touches.set(event.pointerId, {frame: position, x: event.clientX, y: event.clientY,
                                      landedX: event.clientX, landedY: event.clientY});
        if (touches.size === 1) webPage.startTouch(event.pointerId, position);
        else if (touches.size === 2 && webPage.touch && webPage.touch.kind !== 'done') webPage.startTwoFingers();
        else webPage.endTouch();
        return;
      }
      var finger = touches.get(event.pointerId);
      if (!finger) return;
      var gesture = webPage.touch;
      if (event.type !== 'pointercancel') {
        finger.frame = position;
        finger.x = event.clientX;
        finger.y = event.clientY;
      }
      var away = Math.hypot(finger.x - finger.landedX, finger.y - finger.landedY) > webPage.kTouchSlopCss;
      var own = gesture && (gesture.kind === 'drag' || gesture.kind === 'turn') && gesture.finger === event.pointerId;
      if (own && away) gesture.still = false;
      if (event.type === 'pointermove') {
        if (!gesture) return;
        if (gesture.kind === 'two' && away) {
          webPage.startPinch(gesture.landed);
          gesture = webPage.touch;
        }
        if (gesture.kind === 'pinch') webPage.movePinch();
        else if (own && !gesture.still) webPage.moveTo({x: position.x + gesture.dx, y: position.y + gesture.dy});
        return;
      }
      // pointerup, pointercancel: the last position first, as a release brings it.
      var lifted = event.type === 'pointerup';
      if (gesture && lifted) {
        if (gesture.kind === 'pinch') webPage.movePinch();
        else if (own && !gesture.still) webPage.moveTo({x: position.x + gesture.dx, y: position.y + gesture.dy});
      }
      if (gesture && (gesture.kind === 'pinch' || gesture.kind === 'two' || gesture.finger === event.pointerId)) {
        var tapped = lifted && (gesture.kind === 'two' || (gesture.kind === 'turn' && gesture.still));
        webPage.endTouch();
        if (tapped) webPage.tapped(gesture);
      }
      touches.delete(event.pointerId);
      if (touches.size === 0) webPage.touch = null;
    },

    // The marker pixel nearest to a frame position within a finger's reach, or null.
    markerNear: function(position) {
      var box = webPage.screen.getBoundingClientRect();
      var reach = Math.max(1, Math.round(webPage.kTouchReachCss * webPage.canvas.width / box.width));
      var marker = _webNearestMarker(position.x, position.y, reach);
      return marker < 0 ? null : {x: marker % webPage.canvas.width, y: Math.floor(marker / webPage.canvas.width)};
    },

    startTouch: function(finger, position) {
      var at = webPage.markerNear(position);
      if (at) {
        webPage.touch = {kind: 'drag', finger: finger, at: position, still: true, dx: at.x - position.x, dy: at.y - position.y};
        webPage.moveTo(at);
        webPage.send(webPage.kLeftDown, at);
      } else {
        webPage.touch = {kind: 'turn', finger: finger, at: position, still: true, dx: 0, dy: 0};
        webPage.moveTo(position);
        webPage.send(webPage.kRightDown, position);
      }
    },

    // A second finger: the first one's gesture ends. Until a finger moves the two may be a
    // tap; where they were then is where a pinch starts from.
    startTwoFingers: function() {
      var first = webPage.touch;
      webPage.endTouch();
      var fingers = Array.from(webPage.touches.values());
      if (first.still) {
        webPage.touch = {kind: 'two', landed: webPage.pinchState(), first: first.at, second: fingers[1].frame};
      } else {
        webPage.startPinch(webPage.pinchState());
      }
    },

    // The gesture ended as a tap: a turn that never moved also clicks there; two fingers
    // Shift + click the marker nearest the first, or else the second.
    tapped: function(gesture) {
      if (gesture.kind === 'turn') {
        webPage.send(webPage.kLeftDown, webPage.last);
        webPage.send(webPage.kLeftUp, webPage.last);
        return;
      }
      var at = webPage.markerNear(gesture.first) || webPage.markerNear(gesture.second);
      if (!at) return;
      webPage.moveTo(at);
      webPage.held = 1;
      webPage.send(webPage.kLeftDown, at);
      webPage.send(webPage.kLeftUp, at);
      webPage.held = 0;
    },

    // The two fingers' midpoint as a frame pixel, and how far apart they are on the page.
    pinchState: function() {
      var both = Array.from(webPage.touches.values()).slice(0, 2);
      var box = webPage.screen.getBoundingClientRect();
      var x = (both[0].x + both[1].x) / 2, y = (both[0].y + both[1].y) / 2;
      return {
        middle: {
          x: Math.floor((x - box.left) * webPage.canvas.width / box.width),
          y: Math.floor((y - box.top) * webPage.canvas.height / box.height),
        },
        apart: Math.max(1, Math.hypot(both[0].x - both[1].x, both[0].y - both[1].y)),
      };
    },

    // The zoom follows how far apart the fingers are now against where they started, in
    // whole parts of a notch, rounded: summed move by move, the parts would fall short of
    // a whole notch at each doubling by a rounding error, and be cut to one notch less.
    startPinch: function(state) {
      webPage.touch = {kind: 'pinch', startApart: state.apart, sent: 0};
      webPage.moveTo(state.middle);
      webPage.send(webPage.kMiddleDown, state.middle);
    },

    movePinch: function() {
      var gesture = webPage.touch;
      var state = webPage.pinchState();
      webPage.moveTo(state.middle);
      var parts = Math.round(4 * Math.log2(state.apart / gesture.startApart) * webPage.kWheelNotch);
      var turn = Math.max(-32768, Math.min(32767, parts - gesture.sent));
      gesture.sent += turn;
      webPage.sendWheelParts(state.middle, turn);
    },

    endTouch: function() {
      var gesture = webPage.touch;
      if (!gesture) return;
      if (gesture.kind === 'drag') webPage.send(webPage.kLeftUp, webPage.last);
      if (gesture.kind === 'turn') webPage.send(webPage.kRightUp, webPage.last);
      if (gesture.kind === 'pinch') webPage.send(webPage.kMiddleUp, webPage.last);
      webPage.touch = {kind: 'done'};
    },

    // Ends the gestures, as a lost mouse capture does. It also follows the capture's own
    // end after the last release, where no button is held and it changes nothing.
    onCaptureLost: function(event) {
      if (webPage.stopped || event.pointerType === 'touch') return;
      webPage.buttons = 0;
      webPage.send(webPage.kCaptureChanged, webPage.last);
    },

    // A command at the cursor (a split): its button, pressed, waits for a press on the
    // picture; pressed again, or Esc, it waits no more.
    aim: function(button) {
      var was = webPage.aimed;
      webPage.disarm();
      if (was === button) return;
      webPage.aimed = button;
      button.setAttribute('aria-pressed', 'true');
      webPage.showStatus(button.firstChild.textContent + ': click or tap the place in the picture (Esc: not now)', false);
    },

    disarm: function() {
      if (!webPage.aimed) return;
      webPage.aimed.setAttribute('aria-pressed', 'false');
      webPage.aimed = null;
    },

    // The press that the aimed command waited for: the cursor goes there and the command's
    // key runs, as the key would with the pointer there; the press itself does nothing more.
    runAimed: function(event) {
      var button = webPage.aimed;
      webPage.disarm();
      event.preventDefault();
      try { webPage.screen.setPointerCapture(event.pointerId); } catch (e) {}
      webPage.screen.focus({preventScroll: true});
      webPage.spent = event.pointerId;
      webPage.showStatus('', false);
      webPage.held = 0;
      webPage.moveTo(webPage.framePosition(event));
      var key = webPage.virtualKey(button.dataset.code, button.dataset.key || '');
      if (key) webPage.send(webPage.kKeyDown, {x: 0, y: 0}, key);
    },

    // The dialogs that are open, the last opened last.
    openDialogs: function() {
      return Array.prototype.filter.call(document.querySelectorAll('dialog'), function(d) { return d.open; });
    },

    // Which keys go to the viewer. Esc closes an open panel first and stops the viewer only
    // when none is open; a modal dialog keeps every key; Tab is the viewer's on the screen
    // alone (elsewhere it moves the focus, and Shift+Tab always does); a focused button
    // keeps Enter and Space; the browser keeps its shortcuts (Ctrl, Alt, Meta).
    onKey: function(event) {
      if (webPage.stopped) return;
      if ((event.key === 'Escape' || event.code === 'Escape') && webPage.aimed) {
        event.preventDefault();
        webPage.disarm();
        webPage.showStatus('', false);
        return;
      }
      if ((event.key === 'Escape' || event.code === 'Escape') && webPage.menuOpen()) {
        event.preventDefault();
        webPage.closeMenu();
        document.getElementById('more').focus();
        return;
      }
      if (event.key === 'Escape' || event.code === 'Escape') {
        var open = webPage.openDialogs();
        if (open.length) {
          event.preventDefault();
          webPage.closeDialog(open[open.length - 1]);
          return;
        }
      }
      if (document.querySelector('dialog:modal')) return;
      var target = event.target;
      var onScreen = target === webPage.screen;
      if (event.key === 'Tab' && (!onScreen || event.shiftKey)) return;
      var onControl = !onScreen && target !== document.body && /^(BUTTON|INPUT|A|SELECT|TEXTAREA|SUMMARY)$/.test(target.tagName);
      if (onControl && (event.key === 'Enter' || event.key === ' ')) return;
      // Of the Ctrl keys the viewer takes undo and redo: Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y.
      var undoKey = event.ctrlKey && !event.altKey && !event.metaKey && /^Key[ZY]$/.test(event.code);
      if ((event.ctrlKey || event.altKey || event.metaKey) && !undoKey) return;
      var key = webPage.virtualKey(event.code, event.key);
      if (key === 0) return;
      webPage.held = webPage.heldOf(event);
      webPage.send(webPage.kKeyDown, {x: 0, y: 0}, key);
      if (undoKey || _webBrowserMustNotHandle(key)) event.preventDefault();
    },

    virtualKey: function(code, key) {
      var stack = stackSave();
      var virtualKey = _webVirtualKey(allocateUTF8OnStack(code || ''), allocateUTF8OnStack(key || ''));
      stackRestore(stack);
      return virtualKey;
    },

    closeDialog: function(dialog) {
      if (dialog.id === 'stopped') return;  // nothing runs behind it any more
      dialog.close();
      webPage.screen.focus({preventScroll: true});
    },

    download: function(blob, name) {
      var url = URL.createObjectURL(blob);
      var link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The download has its own copy by the time anyone could click again.
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    },

    showStatus: function(text, failed) {
      var status = document.getElementById('status');
      status.textContent = text;
      status.className = failed ? 'failed' : '';
    },

    // A file name from outside (a dropped file's, an address's last part) as a name in the
    // module's folder of nets: no folder part, never "." or "..".
    safeName: function(name) {
      name = String(name || '').split(/[\\/]/).pop().replace(/[\u0000-\u001f]/g, '');
      return name === '' || name === '.' || name === '..' ? 'surface.bpt' : name;
    },

    // Opens `bytes` as the net file `name`, as the desktop program opens its file.
    openBytes: function(name, bytes) {
      if (webPage.stopped) return false;
      name = webPage.safeName(name);
      try {
        FS.writeFile(webPage.kNetFolder + '/' + name, bytes);
      } catch (e) {
        webPage.showStatus(name + ': cannot be opened here: ' + e, true);
        return false;
      }
      var stack = stackSave();
      var opened = _webOpenFile(allocateUTF8OnStack(name)) !== 0;
      stackRestore(stack);
      return opened;
    },

    openFile: function(file) {
      if (!file) return Promise.resolve(false);
      return file.arrayBuffer().then(function(buffer) {
        return webPage.openBytes(file.name, new Uint8Array(buffer));
      }, function(error) {
        webPage.showStatus(webPage.safeName(file.name) + ': cannot be read: ' + error.message, true);
        return false;
      });
    },

    // ?net=URL: a file of this page's own site, never another's (the page would otherwise
    // fetch whatever a link names, with the user's cookies for that site).
    openFromAddress: function() {
      var wanted = new URLSearchParams(location.search).get('net');
      if (wanted === null) return Promise.resolve(false);
      var url;
      try {
        url = new URL(wanted, location.href);
      } catch (e) {
        webPage.noteAtStart(wanted + ': not an address', true);
        return Promise.resolve(false);
      }
      if (url.origin !== location.origin) {
        webPage.noteAtStart(wanted + ': only files of this page\'s own site (' + location.origin + ') are opened', true);
        return Promise.resolve(false);
      }
      var name = decodeURIComponent(url.pathname.split('/').pop());
      return fetch(url, {credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function(buffer) {
        var opened = webPage.openBytes(name, new Uint8Array(buffer));
        // A reload then brings back the work on this file, not the file afresh.
        if (opened) history.replaceState(null, '', location.pathname + location.hash);
        return opened;
      }, function(error) {
        webPage.noteAtStart(wanted + ': cannot be fetched: ' + error.message, true);
        return false;
      });
    },

    // Said while the page starts: added to what it said before (an address refused, then
    // the work restored), until the user does something.
    noteAtStart: function(text, failed) {
      var notes = webPage.startNotes;
      if (!notes) {
        webPage.showStatus(text, failed);
        return;
      }
      notes.push({text: text, failed: failed});
      webPage.showStatus(notes.map(function(note) { return note.text; }).join(' \u2014 '),
                         notes.some(function(note) { return note.failed; }));
    },

    readWork: function(key) {
      try {
        var work = JSON.parse(localStorage.getItem(key));
        return work && typeof work.name === 'string' && typeof work.text === 'string' ? work : null;
      } catch (e) {
        return null;
      }
    },

    // This tab's work, as open (left false) and newest; throws when the storage refuses it.
    writeWork: function(work) {
      work.left = false;
      work.time = Date.now();
      localStorage.setItem(webPage.ownWorkKey(), JSON.stringify(work));
    },

    // Marks this tab's work as left (its page hidden: closed, reloaded or gone elsewhere)
    // or as open again.
    markWork: function(left) {
      if (!webPage.workKey) return;
      var work = webPage.readWork(webPage.workKey);
      if (!work) return;
      work.left = left;
      try { localStorage.setItem(webPage.workKey, JSON.stringify(work)); } catch (e) {}
    },

    // Each tab keeps its own work, under a name that its session storage holds across
    // reloads, so that no tab replaces another's. A new tab takes over the newest work that
    // a tab left (closed), never the work of a tab still open; a tab whose work is not
    // marked as left is a copy of an open one (a duplicated tab) and keeps a copy of it
    // under a name of its own.
    ownWorkKey: function() {
      if (webPage.workKey) return webPage.workKey;
      var name = null;
      try { name = sessionStorage.getItem(webPage.kTabNameKey); } catch (e) {}
      var own = name ? webPage.readWork(webPage.kTabWorkPrefix + name) : null;
      var copied = own !== null && !own.left;
      var fresh = !name;
      if (fresh || copied) {
        name = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
        try { sessionStorage.setItem(webPage.kTabNameKey, name); } catch (e) {}
      }
      webPage.workKey = webPage.kTabWorkPrefix + name;
      webPage.keptFrom = 'as you left it';
      if (copied) {
        try { webPage.writeWork(own); } catch (e) {}
        webPage.keptFrom = 'as another open tab holds it (this tab keeps a copy of its own)';
      } else if (fresh) {
        webPage.takeLeftWork();
      }
      return webPage.workKey;
    },

    takeLeftWork: function() {
      var newest = null;
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        var former = key === webPage.kStorageKey;
        if (!former && key.indexOf(webPage.kTabWorkPrefix) !== 0) continue;
        var work = webPage.readWork(key);
        if (work && (former || work.left) && (!newest || (work.time || 0) > (newest.work.time || 0))) {
          newest = {key: key, work: work};
        }
      }
      if (!newest) return;
      try {
        webPage.writeWork(newest.work);
        localStorage.removeItem(newest.key);
        webPage.keptFrom = 'as a tab closed earlier left it';
      } catch (e) {}
    },

    kept: function() {
      try {
        return webPage.readWork(webPage.ownWorkKey());
      } catch (e) {
        return null;
      }
    },

    // The largest square the page leaves the frame beside the toolbar (landscape) or
    // below it (portrait), whichever is larger, with as few of the toolbar's buttons folded
    // into the More menu as that arrangement needs (foldToFit); of two as large, the one
    // that folds fewer. The screen canvas gets as many device pixels as it shows.
    layOut: function() {
      var app = document.getElementById('app');
      var width = document.documentElement.clientWidth;
      var height = document.documentElement.clientHeight;
      var best = null;
      webPage.closeMenu();
      ['beside', 'below'].forEach(function(arrangement) {
        app.className = arrangement;
        var folded = webPage.foldToFit(arrangement, width, height);
        var side = document.getElementById('side').getBoundingClientRect();
        var size = arrangement === 'beside' ? Math.min(width - side.width, height)
                                            : Math.min(width, height - side.height);
        if (!best || size > best.size || (size === best.size && folded < best.folded)) {
          best = {arrangement: arrangement, size: size, folded: folded};
        }
      });
      app.className = best.arrangement;
      webPage.setFolded(best.folded);
      var size = Math.max(1, Math.floor(best.size));
      var screen = webPage.screen;
      screen.style.width = size + 'px';
      screen.style.height = size + 'px';
      var pixels = Math.max(1, Math.round(size * (window.devicePixelRatio || 1)));
      if (screen.width !== pixels || screen.height !== pixels) {
        screen.width = pixels;
        screen.height = pixels;
        webPage.screenContext = screen.getContext('2d', {alpha: false});
        webPage.paintScreen();
      }
    },

    // The fewest units of the toolbar's buttons (in fold order) to fold for an arrangement: beside
    // the screen, until the side column fits the window's height; above it, until the
    // screen can span the window's width. A wider window folds none.
    foldToFit: function(arrangement, width, height) {
      var side = document.getElementById('side');
      for (var count = 0; ; ++count) {
        webPage.setFolded(count);
        var fits = arrangement === 'beside' ? side.scrollHeight <= height
                                            : side.getBoundingClientRect().height <= height - width;
        if (fits || count === webPage.foldOrder.length) return count;
      }
    },

    // Folds the first `count` units of the fold order and shows the rest; More shows while
    // any is folded. A folded button that had the focus gives it to More.
    setFolded: function(count) {
      var focused = document.activeElement;
      webPage.foldOrder.forEach(function(unit, i) {
        unit.forEach(function(button) { button.classList.toggle('folded', i < count); });
      });
      var more = document.getElementById('more');
      more.hidden = count === 0;
      webPage.groupButtons.forEach(function(entry) {
        entry.group.classList.toggle('empty', !entry.group.querySelector(':scope > button:not(.folded):not([hidden])'));
      });
      if (focused && focused.classList && focused.classList.contains('folded') && !webPage.menuOpen()) more.focus();
    },

    menuOpen: function() {
      return !document.getElementById('more-menu').hidden;
    },

    // The More menu holds the folded buttons only while it is open, in their groups under
    // the groups' names; closed, each is back in its place, hidden, so that a layout can
    // fold any number of them without moving a button (and the focus with it).
    openMenu: function() {
      var menu = document.getElementById('more-menu');
      webPage.groupButtons.forEach(function(entry, g) {
        var folded = entry.buttons.filter(function(button) { return button.classList.contains('folded'); });
        if (!folded.length) return;
        var part = document.createElement('div');
        part.className = 'menu-group';
        part.setAttribute('role', 'group');
        part.setAttribute('aria-labelledby', 'more-heading-' + g);
        var heading = document.createElement('div');
        heading.className = 'menu-heading';
        heading.id = 'more-heading-' + g;
        heading.textContent = entry.group.getAttribute('aria-label');
        part.appendChild(heading);
        folded.forEach(function(button) { part.appendChild(button); });
        menu.appendChild(part);
      });
      menu.hidden = false;
      document.getElementById('more').setAttribute('aria-expanded', 'true');
      webPage.placeMenu();
    },

    // Beside the screen, the menu opens over it, level with the More button (up from it, as
    // far as needed); above the screen, below the More button where it fits there (or has
    // more room than above), else above it. It stays inside the window, and scrolls when
    // taller than the room it has.
    placeMenu: function() {
      var menu = document.getElementById('more-menu');
      var at = document.getElementById('more').getBoundingClientRect();
      var width = document.documentElement.clientWidth;
      var height = document.documentElement.clientHeight;
      var margin = 4;
      menu.style.maxHeight = '';
      var tall = menu.scrollHeight;
      var left, top, room;
      if (document.getElementById('app').className === 'beside') {
        room = height - 2 * margin;
        left = document.getElementById('side').getBoundingClientRect().right + margin;
        top = Math.max(margin, Math.min(at.bottom - tall, height - margin - tall));
      } else {
        var below = height - at.bottom - 2 * margin;
        var above = at.top - 2 * margin;
        var down = tall <= below || below >= above;
        room = Math.max(0, down ? below : above);
        left = at.left;
        top = down ? at.bottom + margin : at.top - margin - Math.min(tall, room);
      }
      menu.style.maxHeight = room + 'px';
      menu.style.left = Math.max(margin, Math.min(left, width - menu.offsetWidth - margin)) + 'px';
      menu.style.top = top + 'px';
    },

    // Puts the folded buttons back; the focus, if it was on one, goes to More.
    closeMenu: function() {
      var menu = document.getElementById('more-menu');
      if (menu.hidden) return;
      var more = document.getElementById('more');
      if (menu.contains(document.activeElement)) more.focus({preventScroll: true});
      webPage.groupButtons.forEach(function(entry) {
        var after = null;
        for (var i = entry.buttons.length - 1; i >= 0; --i) {
          var button = entry.buttons[i];
          if (button.parentNode !== entry.group) entry.group.insertBefore(button, after);
          after = button;
        }
      });
      menu.textContent = '';
      menu.hidden = true;
      more.setAttribute('aria-expanded', 'false');
    },

    // The toolbar's groups and the fold order: the buttons #toolbar's data-fold names, in
    // its order and units ("a+b" folds both at once), after any it does not name (a
    // command new to the page folds first).
    findToolbar: function() {
      var toolbar = document.getElementById('toolbar');
      webPage.groupButtons = Array.prototype.map.call(toolbar.querySelectorAll('.tools'), function(group) {
        return {group: group, buttons: Array.prototype.filter.call(group.children, function(child) {
          return child.tagName === 'BUTTON' && child.id !== 'more';
        })};
      });
      var all = [].concat.apply([], webPage.groupButtons.map(function(entry) { return entry.buttons; }));
      var units = toolbar.dataset.fold.split(/\s+/).filter(Boolean).map(function(unit) {
        return unit.split('+').map(function(id) { return document.getElementById(id); }).filter(function(button) {
          return all.indexOf(button) >= 0;
        });
      }).filter(function(unit) { return unit.length > 0; });
      var named = [].concat.apply([], units);
      webPage.foldOrder = all.filter(function(button) { return named.indexOf(button) < 0; }).map(function(button) {
        return [button];
      }).concat(units);
    },

    // A move to a screen of another pixel density (or a zoom of the page) changes the
    // device pixels the screen needs, with no resize.
    watchPixelRatio: function() {
      if (!window.matchMedia) return;
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function once() {
        query.removeEventListener('change', once);
        webPage.layOut();
        webPage.watchPixelRatio();
      });
    },

    // The frame as the screen shows it: one frame pixel per device pixel or more, each the
    // nearest frame pixel; fewer, each device pixel the average of the frame pixels it covers.
    paintScreen: function() {
      var screen = webPage.screen;
      var context = webPage.screenContext;
      if (!context) return;
      var start = performance.now();
      webPage.paintScreenNow(screen, context);
      webPage.screenMilliseconds += performance.now() - start;
      ++webPage.screenPaints;
    },

    paintScreenNow: function(screen, context) {
      var averaged = screen.width < webPage.canvas.width ? _webAveragedScreen(screen.width) : 0;
      if (averaged) {
        var bytes = screen.width * screen.height * 4;
        context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, averaged, bytes), screen.width, screen.height), 0, 0);
        return;
      }
      context.imageSmoothingEnabled = false;
      context.drawImage(webPage.canvas, 0, 0, screen.width, screen.height);
    },

    listen: function() {
      var screen = webPage.screen;
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
        screen.addEventListener(type, webPage.onPointer);
      });
      screen.addEventListener('lostpointercapture', webPage.onCaptureLost);
      screen.addEventListener('wheel', webPage.onWheel, {passive: false});
      // The right button turns the view; no menu comes up, wherever it is released (some
      // systems ask for the menu on the release, just after it).
      document.addEventListener('contextmenu', function(event) {
        var justReleased = performance.now() - webPage.rightReleasedAt < 500;
        if (!webPage.stopped && (event.target === screen || webPage.buttons || justReleased)) event.preventDefault();
      });
      window.addEventListener('keydown', webPage.onKey);
      window.addEventListener('pagehide', function() { webPage.markWork(true); });
      window.addEventListener('pageshow', function(event) { if (event.persisted) webPage.markWork(false); });
      window.addEventListener('resize', webPage.layOut);
      window.addEventListener('orientationchange', webPage.layOut);
      if (window.ResizeObserver) new ResizeObserver(webPage.layOut).observe(document.getElementById('side'));
      webPage.watchPixelRatio();

      // The More menu: its button opens and closes it; a command run from it, Esc, a press
      // elsewhere or the focus gone elsewhere close it.
      var more = document.getElementById('more');
      var menu = document.getElementById('more-menu');
      more.addEventListener('click', function() {
        if (webPage.menuOpen()) webPage.closeMenu();
        else webPage.openMenu();
      });
      menu.addEventListener('click', function(event) {
        if (event.target.closest('button')) webPage.closeMenu();
      });
      document.addEventListener('pointerdown', function(event) {
        if (webPage.menuOpen() && !menu.contains(event.target) && !more.contains(event.target)) webPage.closeMenu();
      }, true);
      menu.addEventListener('focusout', function(event) {
        var to = event.relatedTarget;
        if (to && !menu.contains(to) && to !== more) webPage.closeMenu();
      });
      // The toolbar: each button is its key, through the same path.
      document.querySelectorAll('#toolbar button[data-code]').forEach(function(button) {
        button.addEventListener('click', function() {
          if (webPage.stopped) return;
          if (button.dataset.atCursor) {
            webPage.aim(button);
            return;
          }
          var key = webPage.virtualKey(button.dataset.code, button.dataset.key || '');
          webPage.held = Number(button.dataset.held || 0);
          if (key) webPage.send(webPage.kKeyDown, {x: 0, y: 0}, key);
        });
      });
      var input = document.getElementById('open-file');
      document.getElementById('open').addEventListener('click', function() { input.click(); });
      input.addEventListener('change', function() {
        var file = input.files[0];
        input.value = '';  // the same file again is a new choice
        webPage.openFile(file);
      });
      document.addEventListener('dragover', function(event) {
        if (webPage.stopped) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
        document.body.classList.add('dropping');
      });
      document.addEventListener('dragleave', function(event) {
        if (!event.relatedTarget) document.body.classList.remove('dropping');
      });
      document.addEventListener('drop', function(event) {
        event.preventDefault();
        document.body.classList.remove('dropping');
        var files = event.dataTransfer && event.dataTransfer.files;
        if (files && files.length) webPage.openFile(files[0]);
      });

      document.getElementById('start-again').addEventListener('click', function() {
        document.getElementById('confirm-start').showModal();
      });
      document.getElementById('start-again-2').addEventListener('click', function() {
        document.getElementById('confirm-start').showModal();
      });
      document.getElementById('confirm-start-yes').addEventListener('click', function() {
        try { localStorage.removeItem(webPage.ownWorkKey()); } catch (e) {}
        location.replace(location.pathname);
      });
      document.getElementById('confirm-start-no').addEventListener('click', function() {
        document.getElementById('confirm-start').close();
      });
      document.getElementById('go-on').addEventListener('click', function() {
        location.replace(location.pathname);
      });
      document.getElementById('coordinates-form').addEventListener('submit', function(event) {
        event.preventDefault();
        var stack = stackSave();
        var text = function(id) { return allocateUTF8OnStack(document.getElementById(id).value || ''); };
        _webTakeCoordinates(text('coordinate-x'), text('coordinate-y'), text('coordinate-z'));
        stackRestore(stack);
        webPage.closeDialog(document.getElementById('coordinates'));
      });
      document.querySelectorAll('dialog .close').forEach(function(button) {
        button.addEventListener('click', function() { webPage.closeDialog(button.closest('dialog')); });
      });
    },
  },

  webStartPage__deps: ['$webPage'],
  webStartPage: function() {
    webPage.canvas = document.getElementById('viewer');
    webPage.context = webPage.canvas.getContext('2d', {alpha: false});
    webPage.screen = document.getElementById('screen');
    webPage.touches = new Map();
    webPage.startNotes = [];
    try {
      FS.mkdir(webPage.kNetFolder);
    } catch (e) {}
    FS.chdir(webPage.kNetFolder);
    webPage.findToolbar();
    webPage.listen();
    webPage.layOut();
    document.querySelectorAll('#toolbar button').forEach(function(button) { button.disabled = false; });
    webPage.showStatus('', false);
    // The keys reach the viewer at once, as on the desktop; Shift+Tab leads to the toolbar.
    webPage.screen.focus({preventScroll: true});
    window.bezierViewer = {
      framesShown: function() { return webPage.framesShown; },
      pendingMessages: function() { return _webPendingMessages(); },
      stopped: function() { return webPage.stopped; },
      // Once stopped there is no next frame: at once.
      afterNextFrame: function() {
        if (webPage.stopped) return Promise.resolve();
        return new Promise(function(resolve) { webPage.frameWaiters.push(resolve); });
      },
      // Average milliseconds of a pass that drew a frame, by mode, of putting a frame on the
      // canvas, and of painting the screen from it (averaged when smaller than the frame).
      frameCosts: function() {
        return {
          points: {milliseconds: _webPassMilliseconds(0), passes: _webPasses(0)},
          filled: {milliseconds: _webPassMilliseconds(1), passes: _webPasses(1)},
          show: _webShowMilliseconds(),
          screen: webPage.screenPaints ? webPage.screenMilliseconds / webPage.screenPaints : 0,
          screenSize: webPage.screen.width,
        };
      },
    };
    webPage.addressOpened = webPage.openFromAddress();
    // The installed page opens the files the system hands it (the manifest's file_handlers).
    if ('launchQueue' in window) {
      window.launchQueue.setConsumer(function(launch) {
        if (launch.files && launch.files.length) launch.files[0].getFile().then(webPage.openFile);
      });
    }
  },

  webShowFrame__deps: ['$webPage'],
  webShowFrame: function(rgba, left, top, width, height) {
    var canvas = webPage.canvas;
    var bytes = canvas.width * canvas.height * 4;
    // The module's memory does not grow, so the view stays valid.
    if (!webPage.image || webPage.image.data.buffer !== HEAPU8.buffer) {
      webPage.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, bytes), canvas.width, canvas.height);
    }
    webPage.context.putImageData(webPage.image, 0, 0, left, top, width, height);
    webPage.paintScreen();
    ++webPage.framesShown;
  },

  webFrameDone__deps: ['$webPage'],
  webFrameDone: function() {
    var waiters = webPage.frameWaiters;
    webPage.frameWaiters = [];
    waiters.forEach(function(resolve) { resolve(); });
  },

  webOfferDownload__deps: ['$webPage'],
  webOfferDownload: function(name, bytes, size) {
    try {
      var path = UTF8ToString(name);
      var contents = HEAPU8.slice(bytes, bytes + size);
      if (FS.analyzePath(path).exists) FS.writeFile(path, contents);
      webPage.download(new Blob([contents], {type: 'application/octet-stream'}), path.split('/').pop());
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // The PNG is the browser's own encoding of the frame's red, green and blue, opaque; the
  // download starts once it is encoded, a moment later.
  webOfferPicture__deps: ['$webPage'],
  webOfferPicture: function(name, frame) {
    try {
      var size = webPage.canvas.width;
      var picture = document.createElement('canvas');
      picture.width = size;
      picture.height = size;
      var context = picture.getContext('2d');
      var image = context.createImageData(size, size);
      var rgba = image.data;
      for (var i = 0; i < size * size * 4; i += 4) {
        rgba[i] = HEAPU8[frame + i + 2];
        rgba[i + 1] = HEAPU8[frame + i + 1];
        rgba[i + 2] = HEAPU8[frame + i];
        rgba[i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      var file = UTF8ToString(name).split('/').pop();
      picture.toBlob(function(blob) {
        if (!blob) {
          webPage.showStatus(file + ' was not written: the browser could not encode it', true);
          return;
        }
        webPage.download(blob, file);
      }, 'image/png');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  webShowReport__deps: ['$webPage'],
  webShowReport: function(text, failed) {
    webPage.showStatus(UTF8ToString(text), failed);
  },

  // F1 or H again puts it away.
  webShowHelp__deps: ['$webPage'],
  webAskCoordinates__deps: ['$webPage'],
  webAskCoordinates: function(prompt, x, y, z, offset) {
    var dialog = document.getElementById('coordinates');
    document.getElementById('coordinates-title').textContent =
        offset ? 'Move the chosen points by (dx dy dz)' : 'Place the point at (x y z)';
    var values = [x, y, z];
    ['coordinate-x', 'coordinate-y', 'coordinate-z'].forEach(function(id, i) {
      var field = document.getElementById(id);
      field.value = UTF8ToString(values[i]);
      field.labels[0].firstChild.textContent = (offset ? 'd' : '') + 'xyz'[i] + ' ';
    });
    dialog.showModal();
    var first = document.getElementById('coordinate-x');
    first.focus();
    first.select();
  },

  webShowHelp: function() {
    var help = document.getElementById('help');
    if (help.open) {
      webPage.closeDialog(help);
      return;
    }
    help.show();
    // The panel itself takes the focus, at its top: show() focuses its first control,
    // Close, at its end, and a small screen scrolls there.
    help.tabIndex = -1;
    help.focus({preventScroll: true});
    help.scrollTop = 0;
  },

  webShowPressed: function(id, pressed) {
    var button = document.getElementById(UTF8ToString(id));
    if (button) button.setAttribute('aria-pressed', pressed ? 'true' : 'false');
  },

  webTakeKeptNet__deps: ['$webPage'],
  webTakeKeptNet: function(workPath, basePath, capacity) {
    var kept = webPage.kept();
    if (!kept) return 0;
    var name = webPage.safeName(kept.name);
    // Work kept before the page kept what it started from counts as its own start.
    var base = !('base' in kept) ? kept.text : kept.base;
    if (base !== null && typeof base !== 'string') return 0;
    try {
      FS.writeFile(UTF8ToString(workPath), kept.text);
      if (base !== null) FS.writeFile(webPage.kNetFolder + '/' + name, base);
    } catch (e) {
      return 0;
    }
    stringToUTF8(name, basePath, capacity);
    webPage.markWork(false);
    webPage.noteAtStart('Restored ' + name + ' ' + webPage.keptFrom + ' (Start again for the built-in net)', false);
    return base === null ? 2 : 1;
  },

  webKeepNet__deps: ['$webPage'],
  webKeepNet: function(name, text, size, history, historySize, base, baseSize) {
    try {
      var steps = '';
      for (var i = 0; i < historySize; i += 0x8000) {
        steps += String.fromCharCode.apply(null, HEAPU8.subarray(history + i, history + Math.min(historySize, i + 0x8000)));
      }
      webPage.writeWork({name: UTF8ToString(name), text: UTF8ToString(text, size), history: btoa(steps),
                         base: base ? UTF8ToString(base, baseSize) : null});
    } catch (e) {
      webPage.showStatus('This browser could not keep the net (' + e.message + '): save it with S', true);
    }
  },

  webTakeKeptHistory__deps: ['$webPage'],
  webTakeKeptHistory: function(history, capacity) {
    var kept = webPage.kept();
    if (!kept || typeof kept.history !== 'string') return 0;
    try {
      var steps = atob(kept.history);
      if (steps.length !== capacity) return 0;
      for (var i = 0; i < capacity; ++i) HEAPU8[history + i] = steps.charCodeAt(i);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  webShowNetTitle: function(text) {
    var title = UTF8ToString(text);
    document.title = title ? title + ' \u2013 Bezier surface viewer' : 'Bezier surface viewer';
    var name = document.getElementById('net-name');
    if (name) name.textContent = title || 'the built-in net';
    var line = document.getElementById('net-line');
    if (line) line.title = line.textContent;
  },

  webStopped__deps: ['$webPage'],
  webStopped: function(exitCode) {
    webPage.stopped = true;
    webPage.disarm();
    webPage.closeMenu();
    webPage.openDialogs().forEach(function(dialog) { dialog.close(); });
    document.querySelectorAll('#toolbar button').forEach(function(button) { button.disabled = true; });
    var stopped = document.getElementById('stopped');
    stopped.showModal();
    document.getElementById('go-on').focus();
  },
});
