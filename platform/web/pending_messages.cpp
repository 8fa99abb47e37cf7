#include "platform/web/pending_messages.h"

namespace {

struct PendingMessages {
    ShellMessage ring[kPendingCapacity];
    int32_t first;  // the oldest message's slot
    int32_t count;  // 0..kPendingCapacity
};

PendingMessages pending;

ShellMessage& slot(int32_t index) { return pending.ring[(pending.first + index) % kPendingCapacity]; }

}  // namespace

void queueMessage(const ShellMessage& message) {
    if (message.message == kWmMouseMove && pending.count > 0 && slot(pending.count - 1).message == kWmMouseMove) {
        slot(pending.count - 1) = message;
        return;
    }
    if (pending.count == kPendingCapacity) return;
    slot(pending.count) = message;
    ++pending.count;
}

bool messagePending() { return pending.count > 0; }

bool takePendingMessage(ShellMessage* message) {
    if (pending.count == 0) return false;
    *message = slot(0);
    pending.first = (pending.first + 1) % kPendingCapacity;
    --pending.count;
    return true;
}

int32_t pendingMessageCount() { return pending.count; }

void clearPendingMessages() {
    pending.first = 0;
    pending.count = 0;
}
