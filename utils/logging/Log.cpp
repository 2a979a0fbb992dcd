#include "utils/logging/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/system/PropertyList.h"
#include "utils/logging/MaskTokens.h"

const char* kModuleName = "HoviContainer";
LogMessageFn kLogMessageFnPtr = nullptr;

namespace fenwo {

std::string maskedLine(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string line(std::max(length, 0), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, arguments);
    va_end(arguments);
    return maskTokens(line);
}

}  // namespace fenwo

namespace FenwoUtils {
namespace {

void logRefusedPropertyList(const char* reason) {
    constexpr FrameworkLog kLog{"PropertyList"};
    kLog.warn("%s", reason);
}

}  // namespace

std::atomic<LogMessageFn> fenwoUtilsLogMessageFnPtr;
std::atomic<Logger*> fenwoUtilsLogger;

bool SetLogger(LogMessageFn callback, Logger* logger) {
    fenwoUtilsLogMessageFnPtr = callback;
    fenwoUtilsLogger = logger;
    platform::PropertyList::reportRefusalsTo(logRefusedPropertyList);
    return true;
}

}  // namespace FenwoUtils
