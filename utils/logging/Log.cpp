#include "utils/logging/Log.h"

#include "platform/system/PropertyList.h"

const char* kModuleName = "HoviContainer";
LogMessageFn kLogMessageFnPtr = nullptr;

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
