#pragma once
// What the page's script (web_page.js) does for the web shell: the canvas, the pointer,
// touch and key listeners, the toolbar and the text around the canvas, downloads, files
// handed to the page and the browser's storage. All of it runs on the page's one
// thread, between animation frames or inside them.

#include <cstddef>
#include <cstdint>

extern "C" {
// Finds the canvases and starts listening to the pointer, touches and keys: they become
// messages, positions mapped to frame pixels.
void webStartPage();
// Puts the rectangle (left, top, width, height) of kImageSize x kImageSize pixels, red,
// green, blue, alpha, on the canvas; the rest of the canvas stays as it is.
void webShowFrame(const uint8_t* rgba, int32_t left, int32_t top, int32_t width, int32_t height);
// The end of one animation frame's passes (the tests wait for it).
void webFrameDone();
// Offers `size` bytes as a download named after the last part of `path`, and writes them
// into the file at `path` when the module's file system holds one (a net the page
// opened); false if the browser refused.
int webOfferDownload(const char* name, const void* bytes, size_t size);
// Offers the frame (`frame`: blue, green, red, pick byte per pixel, kImageSize square) as
// a PNG download named `name`, encoded by the browser; false if the browser refused.
int webOfferPicture(const char* name, const uint8_t* frame);
// A line under the canvas: what became of a file, or (failed != 0) why it was not written.
void webShowReport(const char* text, int failed);
void webShowHelp();
// The viewer has stopped: the page says so and offers to start again.
void webStopped(int32_t exitCode);
// Shows the toolbar's button `id`, a mode's, pressed (pressed != 0) or not.
void webShowPressed(const char* id, int32_t pressed);
// Puts the net this tab keeps in the browser's storage into the module's file system at
// `workPath`, and the file that work started from into the folder of nets, its path (at
// most `capacity` bytes with the terminating zero) into `basePath`. Returns 0 when no work
// is kept, 1 when it started from that file, 2 when it started from the built-in net
// (nothing is put at `basePath` then).
int webTakeKeptNet(const char* workPath, char* basePath, int32_t capacity);
// Keeps `size` bytes of net file text, saved under `name`, the `historySize` bytes of its
// undo steps and the `baseSize` bytes of the file it started from (null: the built-in
// net), in the browser's storage, as this tab's work.
void webKeepNet(const char* name, const char* text, size_t size, const void* history, size_t historySize,
                const char* base, size_t baseSize);
// Puts the undo steps kept with the net into `history` when they are exactly `capacity`
// bytes; false otherwise.
int webTakeKeptHistory(void* history, size_t capacity);
// What the page shows of the net: its file's name, "*" before it while changed (empty: the
// built-in net as it started).
void webShowNetTitle(const char* text);
}
