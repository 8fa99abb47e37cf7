#pragma once
// The web shell's message queue. The browser hands over input between animation frames,
// as events; they wait here, in order, until the frame loop takes them one per pass.
// Windows keeps at most one movement pending and reports the latest position, so a
// movement queued right behind another replaces it: a fast mouse builds no backlog.

#include <cstdint>

#include "app/messages.h"

constexpr int32_t kPendingCapacity = 1024;

// The modifier keys held when the browser reported an event, kept with its message so that
// the core asks about them as of the message it handles, as Windows's GetKeyState answers.
enum HeldKey : uint8_t { kHeldShift = 1, kHeldControl = 2 };

// Queues a message with the keys held (HeldKey bits). When the queue is full the message
// is lost, as a full Windows queue loses what is posted to it.
void queueMessage(const ShellMessage& message, uint8_t heldKeys = 0);
bool messagePending();
// Takes the oldest message and the keys held with it; false when none is pending.
bool takePendingMessage(ShellMessage* message, uint8_t* heldKeys = nullptr);
int32_t pendingMessageCount();
// Forgets every pending message.
void clearPendingMessages();
