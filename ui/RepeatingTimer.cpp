#include "ui/RepeatingTimer.h"

#include <utility>

using FenwoUtils::EventUtils;
using FenwoUtils::Worker;

RepeatingTimer::RepeatingTimer(FenwoUtils::WorkerGroup& workers, Schedule schedule, std::function<void()> action)
    : worker_(workers.start([schedule, action = std::move(action)](Worker& worker) {
          for (long long done = 0; schedule.count == kForever || done < schedule.count; ++done) {
              const bool waits = done > 0 || !schedule.startImmediately;
              if ((waits && worker.wait(schedule.interval) == EventUtils::kWaitFailed) || worker.stopped())
                  return;
              action();
          }
      })) {}

RepeatingTimer::~RepeatingTimer() {
    if (worker_)
        worker_->stop();
}
