// The desktop program's answer to X errors, on a private X server with SDL's video
// started as the program starts it: after SDL has put its own handler in front.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>  // last: its macros (None, Bool, Status) would rename GoogleTest's words

namespace {

Display* display = nullptr;  // a connection of the test's own, next to SDL's

class X11ErrorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        passOverMessagesToVanishedWindows();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    static void TearDownTestSuite() {
        if (display) XCloseDisplay(display);
        SDL_Quit();
    }

    // A window that existed and is gone, as the program's is once it has been destroyed.
    static Window vanishedWindow() {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(display, window);
        XSync(display, False);
        return window;
    }
};

TEST_F(X11ErrorsTest, AMessageToAWindowThatIsGoneIsPassedOver) {
    const Window window = vanishedWindow();
    XEvent wakeUp{};
    wakeUp.xclient.type = ClientMessage;
    wakeUp.xclient.window = window;
    wakeUp.xclient.message_type = XInternAtom(display, "_SDL_WAKEUP", False);
    wakeUp.xclient.format = 8;
    XSendEvent(display, window, False, NoEventMask, &wakeUp);
    XSync(display, False);  // the error arrives here; Xlib's default would end the test

    // SDL's video goes on working: a window opens and closes.
    SDL_Window* sdlWindow = SDL_CreateWindow("after the error", 0, 0, 10, 10, 0);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    SDL_DestroyWindow(sdlWindow);
    SDL_PumpEvents();
}

TEST_F(X11ErrorsTest, EveryOtherFailureStillEndsTheProgramAsXlibDoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child has a connection of its own
    EXPECT_EXIT(
        {
            XMapWindow(display, vanishedWindow());
            XSync(display, False);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "BadWindow");
}

}  // namespace
