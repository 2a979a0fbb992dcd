/*
 * Runs a loop of atomic exchanges of two paths in a forked process, first taking on the given
 * user's identity, and stops at a bound on swaps or time.
 */
#include "tests/support/Swapping.h"

#include <chrono>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

namespace support {
namespace {

constexpr int kMostSwaps = 5'000'000;
constexpr auto kLongest = std::chrono::seconds(30);

}  // namespace

Swapping::Swapping(const std::string& first, const std::string& second, const std::optional<platform::Account>& user)
    : swapper_([=] {
          if (user) {
              // The group goes first, because a process that has given up root may no longer
              // change it.
              ASSERT_TRUE(setresgid(user->gid, user->gid, user->gid) == 0 &&
                          setresuid(user->uid, user->uid, user->uid) == 0);
          }
          const auto end = std::chrono::steady_clock::now() + kLongest;
          // The clock is read at swap 0, 1024, 2048 and so on, which keeps the swaps dense.
          for (int swaps = 0; swaps < kMostSwaps && (swaps % 1024 != 0 || std::chrono::steady_clock::now() < end);
               ++swaps)
              renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
      }) {}

}  // namespace support
