// How code reports. A file names its component once and then logs through it, from any thread:
//
//     constexpr FenwoUtils::FrameworkLog kLog{"FileUtils"};   // in the utility framework
//     constexpr ModuleLog kLog{"WindowController"};           // everywhere else
//     kLog.info("Created main application window in mode:%d", mode);
//
// Nothing is filtered here, and the sink decides what it keeps. A text among the arguments may have come from outside
// and carry a credential, the format never: a line with a text whose format or texts hold a word that masking looks
// for, or whose format lets a text touch what could go on with such a word ("%s:%s"), reaches the sink as "%s" and the
// line, made and masked here. Any other line reaches it as its caller wrote it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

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

// The line that the format and its arguments make, with every credential that maskTokens knows hidden.
[[gnu::format(printf, 1, 2)]] std::string maskedLine(const char* format, ...);

template <class Arg>
bool textMayHoldSecret(Arg argument) {
    if constexpr (std::is_convertible_v<Arg, const char*>)
        return argument && mayHoldSecret(std::string_view(argument));
    else
        return false;
}

// Calls send(format, arguments...) as it stands when neither the format nor a text among the arguments may hold a word
// that masking looks for; else send("%s", the masked line).
template <class Send, class Format, class... Args>
void sendMasked(const Send& send, const Format& format, Args... args) {
    if constexpr ((std::is_convertible_v<Args, const char*> || ...)) {
        if (format.mayHoldSecret || (textMayHoldSecret(args) || ...)) {
            const std::string line = maskedLine(format.text, args...);
            send("%s", line.c_str());
            return;
        }
    }
    send(format.text, args...);
}

// Gives a class with a write(level, format, arguments...) one method for each level.
template <class Sink>
class LeveledLog {
public:
    template <class... Args>
    void trace(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogTrace, format, printfArgument(args)...);
    }
    template <class... Args>
    void debug(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogDebug, format, printfArgument(args)...);
    }
    template <class... Args>
    void info(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogInfo, format, printfArgument(args)...);
    }
    template <class... Args>
    void warn(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogWarn, format, printfArgument(args)...);
    }
    template <class... Args>
    void error(PrintfFormat<Args...> format, const Args&... args) const {
        sink().write(kLogError, format, printfArgument(args)...);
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

    template <class Format, class... Args>
    void write(int level, const Format& format, Args... args) const {
        Logger* logger = logger_;
        const LogMessageFn callback = logger ? nullptr : fenwoUtilsLogMessageFnPtr.load();
        if (!logger && !callback)
            logger = fenwoUtilsLogger;
        if (!logger && !callback)
            return;
        fenwo::sendMasked(
            [&](const char* text, auto... values) {
                if (logger)
                    logger->logMessage(level, "", component_, text, values...);
                else
                    callback(level, "FenwoUtils", component_, "", "", text, values...);
            },
            format, args...);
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

    template <class Format, class... Args>
    void write(int level, const Format& format, Args... args) const {
        if (const LogMessageFn callback = std::atomic_ref(kLogMessageFnPtr).load()) {
            fenwo::sendMasked(
                [&](const char* text, auto... values) {
                    callback(level, kModuleName, component_, "", "", text, values...);
                },
                format, args...);
        }
    }

    const char* component_;
};
