/*
 * Runs real threads through NativeThread in its two forms, made with false to be joined and with
 * true to be detached. The tests follow the handle: it is there once creation succeeds, goes with
 * a join or a cancellation, and stays when the thread cannot be joined.
 */
#include <atomic>
#include <cerrno>

#include <gtest/gtest.h>

#include "tests/support/Wait.h"
#include "utils/threads/EventUtils.h"
#include "utils/threads/NativeThread.h"

namespace {

using FenwoUtils::EventUtils;
using FenwoUtils::NativeThread;

TEST(NativeThread, RunsItsFunctionAndIsJoinedOnce) {
    NativeThread thread(false);
    // A null function starts nothing, so there is no thread to wait for, and the same object can
    // still start one below.
    EXPECT_FALSE(thread.createNativeThread(nullptr, nullptr));
    EXPECT_FALSE(thread.waitForFinish());
    EXPECT_FALSE(thread.suspendNativeThread(nullptr));

    pthread_t seen{};
    pthread_t handle{};
    ASSERT_TRUE(
        thread.createNativeThread([](void* out) { *static_cast<pthread_t*>(out) = pthread_self(); }, &seen, &handle));
    EXPECT_EQ(thread.getHandle(), handle);

    int error = -1;
    EXPECT_TRUE(thread.waitForFinish(&error));
    EXPECT_EQ(error, 0);
    // The join makes the thread's write to seen visible here. Without it this read would be a data
    // race.
    EXPECT_EQ(seen, handle);
    EXPECT_FALSE(thread.getHandle());
    EXPECT_FALSE(thread.waitForFinish());
}

TEST(NativeThread, ADetachedThreadCannotBeJoinedEvenAfterItsWork) {
    std::atomic<bool> ran = false;
    NativeThread thread(true);
    ASSERT_TRUE(thread.createNativeThread([](void* flag) { *static_cast<std::atomic<bool>*>(flag) = true; }, &ran));
    ASSERT_TRUE(support::eventually([&] { return ran.load(); }));

    int error = 0;
    EXPECT_FALSE(thread.waitForFinish(&error));
    // POSIX names EINVAL as the error for joining a thread that is not joinable.
    EXPECT_EQ(error, EINVAL);
    EXPECT_TRUE(thread.getHandle());
}

TEST(NativeThread, CancellingAWaitingThreadLeavesItsEventUsable) {
    struct Shared {
        FenwoUtils::OwnedEvent event{EventUtils::CreateEvnt()};
        std::atomic<bool> unwound = false;
    } shared;
    const auto waitForever = [](void* argument) {
        const auto noteUnwinding = [](Shared* state) { state->unwound = true; };
        // The pointer frees nothing. Its deleter sets the flag when the thread's stack unwinds,
        // which is how the test sees that cancellation ran the destructors.
        const std::unique_ptr<Shared, decltype(noteUnwinding)> state(static_cast<Shared*>(argument));
        EventUtils::WaitforEvent(state->event.get(), EventUtils::kForever);
    };

    NativeThread thread(false);
    ASSERT_TRUE(thread.createNativeThread(waitForever, &shared));
    EXPECT_TRUE(thread.waitForFinish(nullptr, true));
    EXPECT_FALSE(thread.getHandle());
    // The flag is polled for because shared lives on this stack and must outlast the thread's use
    // of it.
    ASSERT_TRUE(support::eventually([&] { return shared.unwound.load(); }));

    EventUtils::SetEvnt(shared.event.get());
    EXPECT_EQ(EventUtils::WaitforEvent(shared.event.get(), 0), EventUtils::kSignalled);
}

}  // namespace
