// LogTargetDefault: what a line and the header look like, and what must not stand in them.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "platform/system/Thread.h"
#include "utils/files/FileUtils.h"
#include "utils/locale/LocalizationUtils.h"
#include "utils/logging/LogTargetDefault.h"
#include "utils/logging/LogText.h"
#include "utils/logging/MaskTokens.h"
#include "utils/os/OSUtils.h"

namespace fenwo {
namespace {

using FenwoUtils::FileUtils;
using FenwoUtils::OSUtils;

constexpr std::size_t kLongestMessage = 4094;
constexpr std::size_t kHeaderRuleLength = 78;

constexpr std::pair<Log_Level, const char*> kLevelNames[] = {
    {kLogTrace, "TRACE"}, {kLogDebug, "DEBUG"}, {kLogInfo, "INFO"}, {kLogWarn, "WARN"},
    {kLogError, "ERROR"}, {kLogFatal, "FATAL"}, {kLogNone, "NONE"},
};

// Each of the first two parts of a signed web token is a JSON object in Base64, and so starts with "eyJ".
bool holdsWebToken(std::string_view message) {
    return message.find(".eyJ", message.find("eyJ")) != message.npos;
}

bool systemHasThreadIds() {
    int major = 0;
    int minor = 0;
    int patch = 0;
    utilGetCurrentOSVersion(major, minor, patch);
    return major >= 11 || minor >= 6;
}

void mergeInto(stLogHeader& own, const stLogHeader& addition) {
    if (!addition.startLine.empty())
        own.startLine = addition.startLine;
    if (!addition.endLine.empty())
        own.endLine = addition.endLine;
    for (const auto& [caption, value] : addition.entries)
        own.entries[caption] = value;
}

}  // namespace

LogTargetDefault::LogTargetDefault(const char* identifier)
    : LogTargetBase(identifier), threadIdsEnabled_(systemHasThreadIds()) {
    initializeXMLTagNameList();
    initializeHeader();
}

void LogTargetDefault::initializeXMLTagNameList() {
    hiddenXmlTags_ = {"proxyusername",  "proxy-user",    "proxyuser", "user",     "username",
                      "proxy-password", "proxypassword", "password",  "proxypass"};
}

void LogTargetDefault::initializeHeader() {
    header_.startLine = header_.endLine = std::string(kHeaderRuleLength, '*');

    std::string application;
    std::string productVersion;
    if (FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_PARVO, application) &&
        FileUtils::AppendPath(application, "Parvo/Lumivo.app") && FileUtils::PathExists(application) &&
        FileUtils::getApplicationVersion(application, productVersion))
        header_.entries[stLogHeader::kProductVersion] = productVersion;

    if (OSUtils::OSBitness bitness{}; OSUtils::GetCurrentOSBitness(bitness))
        header_.entries["Bit: "] = getStringFromInt(bitness);
    FenwoUtils::LocalizationUtils::GetOSLocale(header_.entries["OS Locale: "]);
    OSUtils::OSVersion version;
    OSUtils::GetCurrentOSVersion(version);
    OSUtils::GetCurrentOSName(version, header_.entries["OS Name: "]);
    OSUtils::GetOSVersionStringFromOSVersion(version, header_.entries["OS Version: "]);
}

bool LogTargetDefault::writeLog(Log_Level level, const char* field1, const char* field2, const char* field3,
                                const char* field4, const char* field5, const char* field6, const char* format,
                                std::va_list* arguments, unsigned long long timeMs, bool lock) {
    if (level < getLogLevel())
        return true;
    const std::string message = formatMessage(format, arguments);

    const std::lock_guard oneThread(writing_);
    const bool locked = lock && lock_.wait();
    // Without a set there is no lock to write under. A set that a stranger holds, as every user may, silences no line:
    // appended lines stay whole, and only the rotation needs the lock.
    if (lock && !locked && !lock_.hasSet())
        return true;
    const BinaryLock::Held held(locked ? &lock_ : nullptr);
    if (locked)
        rotateWhenDue();
    if (headerPending_)
        logHeader(kLogInfo, field1, field2, field3, field4, nullptr, false);

    std::string line;
    formatLog(timeMs, level, field1, field2, field3, field4, field5, field6, message.c_str(), line);
    WriteStream(line.c_str());
    return true;
}

void LogTargetDefault::logHeader(Log_Level level, const char* field1, const char* field2, const char* field3,
                                 const char* field4, const stLogHeader* header, bool lock) {
    const std::lock_guard oneThread(writing_);
    headerPending_ = false;
    if (header && header->merge)
        mergeInto(header_, *header);
    const stLogHeader& block = header && !header->merge ? *header : header_;

    const auto write = [&](const std::string& text) {
        if (!text.empty())
            writeLog(level, field1, field2, field3, field4, nullptr, nullptr, text.c_str(), nullptr, 0, lock);
    };
    write(block.startLine);
    for (const auto& [caption, value] : block.entries)
        write(caption + value);
    write(block.endLine);
}

void LogTargetDefault::WriteStream(const char* text) {
    // A disk that was full once must not silence the log for good.
    stream_.clear();
    stream_ << text << '\n' << std::flush;
}

std::string LogTargetDefault::formatMessage(const char* format, std::va_list* arguments) const {
    if (!format || !arguments)
        return format ? format : "";

    const std::size_t length = std::max(getLogMessage(nullptr, 0, format, arguments), 0);
    std::string message(length + 2, '\0');
    getLogMessage(message.data(), message.size(), format, arguments);
    message.resize(length);
    if (length <= kLongestMessage)
        return message;

    // Hidden first, because the cut could take away the close tag by which a secret is known.
    std::string hidden;
    hideDataOfXMLTag(message.c_str(), hidden);
    return hidden.substr(0, kLongestMessage);
}

void LogTargetDefault::formatLog(unsigned long long timeMs, Log_Level level, const char* field1, const char* field2,
                                 const char* field3, const char* field4, const char* field5, const char* field6,
                                 const char* message, std::string& line) {
    std::string text = "Found access/device token. Log skipped.";
    if (holdsWebToken(message))
        level = kLogWarn;
    else
        hideDataOfXMLTag(message, text);

    TimeStamp time;
    getTimeStr(timeMs, time);
    line = time + separator_ + '[' + getLogLevelString(level) + ']' + separator_;
    for (const char* field : {field1, field2, field3, field4, field5, field6})
        line.append(field ? field : "").append(separator_);
    line += getCurrentThreadID() + separator_ + std::to_string(geteuid()) + separator_ + text;
}

void LogTargetDefault::getTimeStr(unsigned long long timeMs, TimeStamp& buffer) {
    if (timeval now{}; timeMs == 0 && getCurrentTime(now) == 0)
        timeMs = now.tv_sec * 1000ULL + now.tv_usec / 1000;
    lastLineTime_ = static_cast<std::time_t>(timeMs / 1000);
    // Spelt out, as "%x %X" would follow whatever locale the host has set.
    const std::string dateAndTime = formatLocalTime(lastLineTime_, "%m/%d/%y %H:%M:%S");
    std::snprintf(buffer, sizeof buffer, "%s:%.3d", dateAndTime.c_str(), static_cast<int>(timeMs % 1000));
}

std::string LogTargetDefault::getCurrentThreadID() const {
    return threadIdsEnabled_ ? getStringFromInt(static_cast<int>(platform::currentThreadId())) : "";
}

std::string LogTargetDefault::getLogLevelString(Log_Level level) {
    const auto* known = std::ranges::find(kLevelNames, level, &std::pair<Log_Level, const char*>::first);
    return known == std::end(kLevelNames) ? "ALL" : known->second;
}

void LogTargetDefault::hideDataOfXMLTag(const char* message, std::string& out) const {
    out = maskTokens(message, hiddenXmlTags_);
}

void LogTargetDefault::hideDataOfXMLTagHelper(std::string& text, std::size_t start, std::size_t end,
                                              std::size_t openTagLength) {
    text = text.substr(0, start + openTagLength) + "****" + text.substr(end);
}

}  // namespace fenwo
