/*
 * Leaves the slot of the running piece at the front of the deque, so a size above 1 after a push
 * means that another call is already draining it.
 */
#include "utils/threads/SerialQueue.h"

#include <utility>

#include "utils/logging/Contained.h"

namespace FenwoUtils {

void SerialQueue::run(std::function<void()> work) {
    std::function<void()> next = pieces_.with([&](auto& pieces) {
        pieces.push_back(std::move(work));
        return pieces.size() == 1 ? std::move(pieces.front()) : nullptr;
    });
    while (next) {
        contained("queued work", next);
        next = pieces_.with([](auto& pieces) {
            pieces.pop_front();
            return pieces.empty() ? nullptr : std::move(pieces.front());
        });
    }
}

}  // namespace FenwoUtils
