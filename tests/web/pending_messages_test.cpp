#include "platform/web/pending_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ShellMessage message(uint32_t code, int32_t x = 0) { return ShellMessage{nullptr, code, 0, packPosition(x, 0)}; }

std::vector<ShellMessage> takeAll() {
    std::vector<ShellMessage> taken;
    ShellMessage next{};
    while (takePendingMessage(&next)) taken.push_back(next);
    return taken;
}

class PendingMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { clearPendingMessages(); }
};

// Movements right behind each other become the latest one; anything between them, a
// press, a key or a lost capture, keeps them apart.
TEST_F(PendingMessagesTest, ConsecutiveMovementsFoldIntoTheLatest) {
    const ShellMessage queued[] = {
        message(kWmMouseMove, 1), message(kWmMouseMove, 2), message(kWmMouseMove, 3),
        message(kWmLButtonDown, 3), message(kWmMouseMove, 4), message(kWmMouseMove, 5),
        message(kWmKeyDown), message(kWmMouseMove, 6), message(kWmCaptureChanged), message(kWmMouseMove, 7),
    };
    const ShellMessage expected[] = {
        message(kWmMouseMove, 3), message(kWmLButtonDown, 3), message(kWmMouseMove, 5), message(kWmKeyDown),
        message(kWmMouseMove, 6), message(kWmCaptureChanged), message(kWmMouseMove, 7),
    };
    for (const ShellMessage& m : queued) queueMessage(m);
    EXPECT_EQ(pendingMessageCount(), 7);
    const std::vector<ShellMessage> taken = takeAll();
    ASSERT_EQ(taken.size(), std::size(expected));
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].message, expected[i].message) << i;
        EXPECT_EQ(taken[i].lParam, expected[i].lParam) << i;
    }
    EXPECT_FALSE(messagePending());
}

// A movement taken already is not folded into: the next one waits behind it.
TEST_F(PendingMessagesTest, TakenMovementIsNotFoldedInto) {
    queueMessage(message(kWmMouseMove, 1));
    ShellMessage taken{};
    ASSERT_TRUE(takePendingMessage(&taken));
    queueMessage(message(kWmMouseMove, 2));
    ASSERT_TRUE(takePendingMessage(&taken));
    EXPECT_EQ(positionX(taken.lParam), 2);
}

// The keys held travel with their message, across the ring's end; a folded movement
// takes the held keys of the latest one.
TEST_F(PendingMessagesTest, HeldKeysTravelWithTheirMessage) {
    ShellMessage taken{};
    for (int32_t i = 0; i < kPendingCapacity - 1; ++i) queueMessage(message(kWmKeyDown, i));
    for (int32_t i = 0; i < kPendingCapacity - 1; ++i) ASSERT_TRUE(takePendingMessage(&taken));
    queueMessage(message(kWmRButtonDown), kHeldShift);
    queueMessage(message(kWmMouseMove, 1), kHeldShift);
    queueMessage(message(kWmMouseMove, 2), kHeldShift | kHeldControl);
    queueMessage(message(kWmKeyDown), kHeldControl);
    queueMessage(message(kWmRButtonUp), 0);
    const uint8_t expected[] = {kHeldShift, kHeldShift | kHeldControl, kHeldControl, 0};
    for (const uint8_t held : expected) {
        uint8_t heldKeys = 0xFF;
        ASSERT_TRUE(takePendingMessage(&taken, &heldKeys));
        EXPECT_EQ(heldKeys, held) << taken.message;
    }
}

// The ring keeps its order across its end, and a full queue loses the newest message.
TEST_F(PendingMessagesTest, OrderAcrossTheRingsEndAndAFullQueue) {
    ShellMessage taken{};
    for (int32_t i = 0; i < kPendingCapacity / 2; ++i) queueMessage(message(kWmKeyDown, i));
    for (int32_t i = 0; i < kPendingCapacity / 2; ++i) ASSERT_TRUE(takePendingMessage(&taken));
    for (int32_t i = 0; i < kPendingCapacity + 3; ++i) queueMessage(message(kWmKeyDown, i));
    EXPECT_EQ(pendingMessageCount(), kPendingCapacity);
    const std::vector<ShellMessage> all = takeAll();
    ASSERT_EQ(all.size(), static_cast<size_t>(kPendingCapacity));
    for (int32_t i = 0; i < kPendingCapacity; ++i) ASSERT_EQ(positionX(all[i].lParam), i);
}

}  // namespace
