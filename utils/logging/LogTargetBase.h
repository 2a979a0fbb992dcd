// A place that a logger writes its lines to: a name, a file and a threshold level. One thread sets a target up,
// registers it and unregisters it. In between, any thread may write to it, change its level and count references.
#pragma once

#include <atomic>
#include <cstdarg>
#include <fstream>
#include <map>
#include <string>

#include "utils/logging/Log.h"

namespace fenwo {

// The block of lines that a log file starts with.
struct stLogHeader {
    static constexpr char kProductVersion[] = "Parvo Version: ";

    // The product's version leads, and the rest follow in byte order.
    struct CaptionOrder {
        bool operator()(const std::string& a, const std::string& b) const {
            return b != kProductVersion && (a == kProductVersion || a < b);
        }
    };

    std::string startLine;
    std::map<std::string, std::string, CaptionOrder> entries;
    std::string endLine;
    // Whether this block is added to the target's own for good, or stands in for it once.
    bool merge = false;
};

class LogTargetBase {
public:
    explicit LogTargetBase(const char* identifier = nullptr);
    LogTargetBase(const LogTargetBase&) = delete;
    LogTargetBase& operator=(const LogTargetBase&) = delete;
    virtual ~LogTargetBase() = default;

    // Opens the target's file on `stream`.
    virtual bool SetStreamHandle(std::fstream& stream) = 0;
    virtual bool onRegisterTarget() = 0;
    virtual bool onUnregisterTarget() = 0;

    // The fields are the logger's own columns, and may be null. Without `arguments`, `format` is the message as it
    // stands. A `timeMs` of 0 is now. `lock` is false only for a caller that keeps other writers out itself.
    virtual bool writeLog(Log_Level level, const char* field1, const char* field2, const char* field3,
                          const char* field4, const char* field5, const char* field6, const char* format,
                          std::va_list* arguments, unsigned long long timeMs, bool lock) = 0;
    // A null `header` is the target's own.
    virtual void logHeader(Log_Level level, const char* field1, const char* field2, const char* field3,
                           const char* field4, const stLogHeader* header, bool lock) = 0;

    // A marker file in the user's log folder ("Fenwo.trace", "qem.debug") makes the level lower than asked.
    void setLogLevel(Log_Level level);
    Log_Level getLogLevel() const { return logLevel_; }

    bool setIdentifier(const char* identifier);
    const std::string& getIdentifier() const { return identifier_; }

    void incrementRefCount() { ++refCount_; }
    void decrementRefCount() { --refCount_; }
    int getRefCount() const { return refCount_; }

    // Null or "" stands for the present name, and for the product's log folder. A failure disables the target.
    // A registered target moves to the new file, and no other thread may use it meanwhile.
    bool setLogFile(const char* name, const char* folder);

protected:
    std::string identifier_;
    std::string separator_;
    std::string fileName_;
    std::string logPath_;
    std::fstream stream_;
    bool enabled_ = true;
    bool registered_ = false;

private:
    void setDefaultValues();

    std::atomic<Log_Level> logLevel_ = kLogInfo;
    std::atomic<int> refCount_ = 0;
};

}  // namespace fenwo
