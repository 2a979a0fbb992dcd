#include "platform/system/Thread.h"

#include <unistd.h>

namespace platform {

std::int64_t currentThreadId() {
    return gettid();
}

}  // namespace platform
