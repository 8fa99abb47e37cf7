#pragma once
// What the page's script (web_page.js) does for the web shell: the canvas, the pointer
// listeners, the text around the canvas, and downloads. All of it runs on the page's one
// thread, between animation frames or inside them.

#include <cstddef>
#include <cstdint>

extern "C" {
// Finds the canvas and starts listening to the pointer: presses, releases and movements
// become messages, positions mapped to frame pixels.
void webStartPage();
// Puts the rectangle (left, top, width, height) of kImageSize x kImageSize pixels, red,
// green, blue, alpha, on the canvas; the rest of the canvas stays as it is.
void webShowFrame(const uint8_t* rgba, int32_t left, int32_t top, int32_t width, int32_t height);
// The end of one animation frame's passes (the tests wait for it).
void webFrameDone();
// Offers `size` bytes as a download named `name`; false if the browser refused.
int webOfferDownload(const char* name, const void* bytes, size_t size);
// A line under the canvas: what became of a file, or (failed != 0) why it was not written.
void webShowReport(const char* text, int failed);
void webShowHelp();
// The viewer has stopped: the page says so and offers to start again.
void webStopped(int32_t exitCode);
}
