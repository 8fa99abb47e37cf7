#include "platform/sdl/hang_up.h"

#include <signal.h>

namespace {

volatile sig_atomic_t hangUps = 0;

void noteHangUp(int) { hangUps = 1; }

}  // namespace

void watchForHangUp() {
    struct sigaction current{};
    if (sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction ours{};
    ours.sa_handler = noteHangUp;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &ours, nullptr);
}

bool hangUpPending() { return hangUps != 0; }

bool takeHangUp() {
    if (hangUps == 0) return false;
    hangUps = 0;
    return true;
}
