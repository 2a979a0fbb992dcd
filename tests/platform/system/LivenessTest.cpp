#include <thread>

#include <gtest/gtest.h>

#include "platform/system/Liveness.h"

namespace platform {
namespace {

// A test process of its own, in which nothing has ended before it begins.
TEST(Liveness, AThreadMayActUntilTheOwnerThatItActsForEnds) {
    Liveness first;
    Liveness second;
    EXPECT_TRUE(Liveness::mayAct());
    const Liveness::Scope acting(&first);
    EXPECT_TRUE(Liveness::mayAct());
    second.end();
    EXPECT_TRUE(Liveness::mayAct()) << "another owner's end";
    std::thread([&] { first.end(); }).join();
    EXPECT_FALSE(Liveness::mayAct());
    {
        const Liveness::Scope none(nullptr);
        EXPECT_TRUE(Liveness::mayAct());
        const Liveness::Scope again(&second);
        EXPECT_FALSE(Liveness::mayAct());
    }
    EXPECT_FALSE(Liveness::mayAct());
    std::thread([] { EXPECT_TRUE(Liveness::mayAct()) << "a thread that acts for no owner"; }).join();
}

}  // namespace
}  // namespace platform
