#include "tests/support/Forked.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {
namespace {

// The child never returns into the test, whose sandbox is the parent's to remove.
[[noreturn]] void workAndEnd(const std::function<void()>& work) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    EXPECT_NO_THROW(work());
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure());
}

}  // namespace

Forked::Forked(const std::function<void()>& work) {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot fork");
    if (pid_ == 0)
        workAndEnd(work);
}

Forked::~Forked() {
    if (pid_ > 0 && kill(pid_, SIGKILL) == 0)
        waitpid(pid_, nullptr, 0);
}

bool Forked::succeeds() {
    int status = 0;
    return pid_ > 0 && waitpid(std::exchange(pid_, -1), &status, 0) > 0 && status == 0;
}

ForkingHost::ForkingHost(int rounds)
    : thread_([this, rounds] {
          for (int round = 0; round < rounds && forking_; ++round) {
              if (const pid_t copy = fork(); copy == 0) {
                  pause();
                  _exit(0);
              } else if (copy > 0) {
                  const std::lock_guard lock(mutex_);
                  copies_.push_back(copy);
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
      }) {}

ForkingHost::~ForkingHost() {
    stop();
    for (const pid_t copy : copies_)
        kill(copy, SIGKILL);
    for (const pid_t copy : copies_)
        waitpid(copy, nullptr, 0);
}

std::size_t ForkingHost::stop() {
    forking_ = false;
    if (thread_.joinable())
        thread_.join();
    return copies_.size();
}

}  // namespace support
