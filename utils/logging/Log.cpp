/*
 * Formats and masks lines that may hold a credential, and holds the sinks that the log classes in
 * the header read on each write.
 */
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
    // Most lines fit here, and are then formatted once.
    char buffer[512];
    std::va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf uses up its argument list, so a second pass needs this copy.
    std::va_list again;
    va_copy(again, arguments);
    // A formatting error gives a negative length, which becomes an empty line here.
    const int length = std::max(std::vsnprintf(buffer, sizeof buffer, format, arguments), 0);
    va_end(arguments);
    std::string line;
    // The length leaves out the terminator: 511 bytes fit, while 512 were cut and are formatted
    // again.
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        line.assign(buffer, length);
    } else {
        line.resize(length);
        std::vsnprintf(line.data(), line.size() + 1, format, again);
    }
    va_end(again);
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
