/*
 * Runs work on a new thread with the given stack size and returns once it has ended, so a test can
 * bound how deep the work may recurse.
 */
#include "tests/support/SmallStack.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace support {

void runOnASmallStack(const std::function<void()>& work, std::size_t stackBytes) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const auto run = [](void* job) -> void* {
        (*static_cast<const std::function<void()>*>(job))();
        return nullptr;
    };
    // The thread gets a pointer to the caller's `work`, which stays valid because the join comes
    // before the return.
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace support
