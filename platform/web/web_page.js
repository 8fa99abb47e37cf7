// The page's side of the web shell (see web_page.h): the canvas, the pointer, the text
// around the canvas, downloads. Linked into the module's script with --js-library.

mergeInto(LibraryManager.library, {
  $webPage: {
    canvas: null,
    context: null,
    image: null,          // an ImageData over the module's canvas pixels, made on first use
    stopped: false,
    buttons: 0,           // the buttons pressed on the canvas and not yet released (1 left, 2 right)
    last: {x: -1, y: -1}, // the frame position last sent
    rightReleasedAt: -1e9, // performance.now() of the last right release
    frameWaiters: [],     // resolved at the end of the next animation frame's passes
    framesShown: 0,

    // Window message codes, as app/messages.h has them.
    kMouseMove: 0x200, kLeftDown: 0x201, kLeftUp: 0x202, kRightDown: 0x204, kRightUp: 0x205,
    kCaptureChanged: 0x215,

    // A pointer position as a frame pixel: the canvas may be drawn at any size.
    framePosition: function(event) {
      var box = webPage.canvas.getBoundingClientRect();
      return {
        x: Math.floor((event.clientX - box.left) * webPage.canvas.width / box.width),
        y: Math.floor((event.clientY - box.top) * webPage.canvas.height / box.height),
      };
    },

    send: function(message, position) {
      _webQueueMessage(message, position.x | 0, position.y | 0);
    },

    // Every pointer event: a movement when the position changed, then a press or release
    // when the event changed a button (the first press is a pointerdown, later ones come
    // as pointermove events). A button already held when the pointer came in over the
    // canvas is no press, as on the desktop.
    onPointer: function(event) {
      if (webPage.stopped || event.pointerType === 'touch' && !event.isPrimary) return;
      var position = webPage.framePosition(event);
      var bit = event.button === 0 ? 1 : event.button === 2 ? 2 : 0;
      var down = bit !== 0 && (event.buttons & bit) !== 0;
      if (event.type === 'pointerdown' && down) {
        // Held buttons keep reporting, the release outside the canvas included.
        try { webPage.canvas.setPointerCapture(event.pointerId); } catch (e) {}
        event.preventDefault();
      }
      if (position.x !== webPage.last.x || position.y !== webPage.last.y) {
        webPage.last = position;
        webPage.send(webPage.kMouseMove, position);
      }
      if (bit === 0) return;
      webPage.buttons = down ? webPage.buttons | bit : webPage.buttons & ~bit;
      if (bit === 2 && !down) webPage.rightReleasedAt = performance.now();
      if (bit === 1) webPage.send(down ? webPage.kLeftDown : webPage.kLeftUp, position);
      if (bit === 2) webPage.send(down ? webPage.kRightDown : webPage.kRightUp, position);
    },

    // Ends the gestures, as a lost mouse capture does. It also follows the capture's own
    // end after the last release, where no button is held and it changes nothing.
    onCaptureLost: function() {
      if (webPage.stopped) return;
      webPage.buttons = 0;
      webPage.send(webPage.kCaptureChanged, webPage.last);
    },

    show: function(id, text) {
      var element = document.getElementById(id);
      if (!element) return null;
      if (text !== undefined) element.textContent = text;
      element.hidden = false;
      return element;
    },
  },

  webStartPage__deps: ['$webPage'],
  webStartPage: function() {
    var canvas = document.getElementById('viewer');
    webPage.canvas = canvas;
    webPage.context = canvas.getContext('2d', {alpha: false});
    ['pointerdown', 'pointermove', 'pointerup'].forEach(function(type) {
      canvas.addEventListener(type, webPage.onPointer);
    });
    canvas.addEventListener('lostpointercapture', webPage.onCaptureLost);
    // The right button turns the view; no menu comes up, wherever it is released (some
    // systems ask for the menu on the release, just after it).
    document.addEventListener('contextmenu', function(event) {
      var justReleased = performance.now() - webPage.rightReleasedAt < 500;
      if (!webPage.stopped && (event.target === canvas || webPage.buttons || justReleased)) event.preventDefault();
    });
    var status = document.getElementById('status');
    if (status) status.textContent = '';
    window.bezierViewer = {
      framesShown: function() { return webPage.framesShown; },
      pendingMessages: function() { return _webPendingMessages(); },
      stopped: function() { return webPage.stopped; },
      // Once stopped there is no next frame: at once.
      afterNextFrame: function() {
        if (webPage.stopped) return Promise.resolve();
        return new Promise(function(resolve) { webPage.frameWaiters.push(resolve); });
      },
      // Average milliseconds of a pass that drew a frame, by mode, and of putting a frame
      // on the canvas.
      frameCosts: function() {
        return {
          points: {milliseconds: _webPassMilliseconds(0), passes: _webPasses(0)},
          filled: {milliseconds: _webPassMilliseconds(1), passes: _webPasses(1)},
          show: _webShowMilliseconds(),
        };
      },
    };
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
    ++webPage.framesShown;
  },

  webFrameDone__deps: ['$webPage'],
  webFrameDone: function() {
    var waiters = webPage.frameWaiters;
    webPage.frameWaiters = [];
    waiters.forEach(function(resolve) { resolve(); });
  },

  webOfferDownload: function(name, bytes, size) {
    try {
      var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'});
      var url = URL.createObjectURL(blob);
      var link = document.createElement('a');
      link.href = url;
      link.download = UTF8ToString(name).split('/').pop();
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The download has its own copy by the time anyone could click again.
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  webShowReport__deps: ['$webPage'],
  webShowReport: function(text, failed) {
    var element = webPage.show('status', UTF8ToString(text));
    if (element) element.className = failed ? 'failed' : '';
  },

  // F1 or H again puts it away.
  webShowHelp: function() {
    var help = document.getElementById('help');
    if (help) help.hidden = !help.hidden;
  },

  webStopped__deps: ['$webPage'],
  webStopped: function(exitCode) {
    webPage.stopped = true;
    var help = document.getElementById('help');
    if (help) help.hidden = true;
    webPage.show('stopped');
    var again = document.getElementById('start-again');
    if (again) again.focus();
  },
});
