// The log that the files of FileUtils share.
#pragma once

#include "utils/logging/Log.h"

namespace FenwoUtils {

inline constexpr FrameworkLog kFileLog{"FileUtils"};

}  // namespace FenwoUtils
