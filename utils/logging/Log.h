// How code reports. A file names its component once and then logs through it, from any thread:
//
//     constexpr FenwoUtils::FrameworkLog kLog{"FileUtils"};   // in the utility framework
//     constexpr ModuleLog kLog{"WindowController"};           // everywhere else
//     kLog.info("Created main application window in mode:%d", mode);
//
// Nothing is filtered or formatted here: the format and its arguments go to the sink, and the sink decides.
#pragma once

#include <atomic>
#include <cstdint>

#include "utils/logging/PrintfFormat.h"

extern "C" {
using LogMessageFn = void (*)(int level, const char* module, const char* component, const char* reserved1,
                              const char* reserved2, const char* format, ...);

// Exported to the host.
[[gnu::visibility("default")]] extern const char* kModuleName;
[[gnu::visibility("default")]] extern LogMessageFn kLogMessageFnPtr;
}

namespace fenwo {

enum Log_Level : std::int32_t {
    kLogTrace = 10,
    kLogDebug = 20,
    kLogInfo = 30,
    kLogWarn = 40,
    kLogError = 50,
    kLogFatal = 60,
    kLogNone = 70,
};

// Gives a class with a write(level, format, arguments...) one method for each level.
template <class Sink>
class LeveledLog {
public:
    template <class... Args>
    void trace(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogTrace, format.text, printfArgument(args)...);
    }
    template <class... Args>
    void debug(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogDebug, format.text, printfArgument(args)...);
    }
    template <class... Args>
    void info(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogInfo, format.text, printfArgument(args)...);
    }
    template <class... Args>
    void warn(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogWarn, format.text, printfArgument(args)...);
    }
    template <class... Args>
    void error(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogError, format.text, printfArgument(args)...);
    }

private:
    const Sink& sink() const { return static_cast<const Sink&>(*this); }
};

}  // namespace fenwo

namespace FenwoUtils {

// A sink that a caller can hand to one framework function, or install for the whole framework.
class Logger {
public:
    virtual ~Logger() = default;
    virtual void logMessage(int level, const char* module, const char* component, const char* format, ...) = 0;
};

extern std::atomic<LogMessageFn> fenwoUtilsLogMessageFnPtr;
extern std::atomic<Logger*> fenwoUtilsLogger;

// Replaces both sinks of the framework; null clears one.
bool SetLogger(LogMessageFn callback, Logger* logger);

// A line goes to the first sink there is: the caller's logger, the installed callback, the installed logger.
class FrameworkLog : public fenwo::LeveledLog<FrameworkLog> {
public:
    constexpr explicit FrameworkLog(const char* component, Logger* logger = nullptr)
        : component_(component), logger_(logger) {}

    // For a function with a trailing logger argument, which may be null.
    constexpr FrameworkLog to(Logger* logger) const { return FrameworkLog(component_, logger); }

private:
    friend LeveledLog;

    template <class... Args>
    void write(int level, const char* format, Args... args) const {
        if (logger_)
            logger_->logMessage(level, "", component_, format, args...);
        else if (const LogMessageFn callback = fenwoUtilsLogMessageFnPtr)
            callback(level, "FenwoUtils", component_, "", "", format, args...);
        else if (Logger* logger = fenwoUtilsLogger)
            logger->logMessage(level, "", component_, format, args...);
    }

    const char* component_;
    Logger* logger_;
};

}  // namespace FenwoUtils

// Reports to the host under the module's own name, and is silent while the host has given no callback.
class ModuleLog : public fenwo::LeveledLog<ModuleLog> {
public:
    constexpr explicit ModuleLog(const char* component) : component_(component) {}

    static void install(LogMessageFn callback) { std::atomic_ref(kLogMessageFnPtr).store(callback); }

private:
    friend LeveledLog;

    template <class... Args>
    void write(int level, const char* format, Args... args) const {
        if (const LogMessageFn callback = std::atomic_ref(kLogMessageFnPtr).load())
            callback(level, kModuleName, component_, "", "", format, args...);
    }

    const char* component_;
};
