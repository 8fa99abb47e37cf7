/*
 * Keeps input in a fixed ring: messages enter behind the newest and leave from the oldest slot,
 * with the held keys in a parallel array under the same index.
 */
#include "platform/web/pending_messages.h"

namespace {

struct PendingMessages {
    ShellMessage ring[kPendingCapacity];
    uint8_t held[kPendingCapacity];  // each message's HeldKey bits
    int32_t first;  // the oldest message's slot
    int32_t count;  // 0..kPendingCapacity
};

PendingMessages pending;

// Counts from the oldest message and wraps: with first at 1022, index 3 is slot 1025 % 1024 = 1.
int32_t slotIndex(int32_t index) { return (pending.first + index) % kPendingCapacity; }
ShellMessage& slot(int32_t index) { return pending.ring[slotIndex(index)]; }

}  // namespace

void queueMessage(const ShellMessage& message, uint8_t heldKeys) {
    if (message.message == kWmMouseMove && pending.count > 0 && slot(pending.count - 1).message == kWmMouseMove) {
        slot(pending.count - 1) = message;
        pending.held[slotIndex(pending.count - 1)] = heldKeys;
        return;
    }
    // Tested after the merge above, so a movement can still replace the newest one in a full ring.
    if (pending.count == kPendingCapacity) return;
    slot(pending.count) = message;
    pending.held[slotIndex(pending.count)] = heldKeys;
    ++pending.count;
}

bool messagePending() { return pending.count > 0; }

bool takePendingMessage(ShellMessage* message, uint8_t* heldKeys) {
    if (pending.count == 0) return false;
    *message = slot(0);
    if (heldKeys) *heldKeys = pending.held[slotIndex(0)];
    pending.first = (pending.first + 1) % kPendingCapacity;
    --pending.count;
    return true;
}

int32_t pendingMessageCount() { return pending.count; }

void clearPendingMessages() {
    // The slots keep their old contents, which a count of 0 puts out of reach.
    pending.first = 0;
    pending.count = 0;
}
