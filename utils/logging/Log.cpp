#include "utils/logging/Log.h"

const char* kModuleName = "HoviContainer";
LogMessageFn kLogMessageFnPtr = nullptr;

namespace FenwoUtils {

std::atomic<LogMessageFn> fenwoUtilsLogMessageFnPtr;
std::atomic<Logger*> fenwoUtilsLogger;

bool SetLogger(LogMessageFn callback, Logger* logger) {
    fenwoUtilsLogMessageFnPtr = callback;
    fenwoUtilsLogger = logger;
    return true;
}

}  // namespace FenwoUtils
