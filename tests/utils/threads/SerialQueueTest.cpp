/*
 * Checks that work given to a busy SerialQueue runs later in order of arrival, and that an
 * exception stops none of it.
 */
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "utils/threads/SerialQueue.h"

namespace {

TEST(SerialQueueTest, WorkThatArrivesMeanwhileFollowsInOrderEvenAfterAnException) {
    FenwoUtils::SerialQueue queue;
    std::string order;
    queue.run([&] {
        queue.run([&] { order += "b"; });
        // It would never return, were its caller made to wait.
        std::thread([&] { queue.run([&] { order += "c"; }); }).join();
        // This comes first in the result because b and c are put off until this step ends.
        order += "a";
        throw std::runtime_error("a step failed");
    });
    queue.run([&] { order += "d"; });
    EXPECT_EQ(order, "abcd");
}

}  // namespace
