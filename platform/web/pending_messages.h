#pragma once
// The web shell's message queue. The browser hands over input between animation frames,
// as events; they wait here, in order, until the frame loop takes them one per pass.
// Windows keeps at most one movement pending and reports the latest position, so a
// movement queued right behind another replaces it: a fast mouse builds no backlog.

#include <cstdint>

#include "app/messages.h"

constexpr int32_t kPendingCapacity = 1024;

// Queues a message. When the queue is full the message is lost, as a full Windows queue
// loses what is posted to it.
void queueMessage(const ShellMessage& message);
bool messagePending();
// Takes the oldest message; false when none is pending.
bool takePendingMessage(ShellMessage* message);
int32_t pendingMessageCount();
// Forgets every pending message.
void clearPendingMessages();
