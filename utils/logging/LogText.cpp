#include "utils/logging/LogText.h"

#include <cstdio>
#include <mutex>

#include "utils/os/OSUtils.h"

namespace fenwo {
namespace {

constexpr std::time_t kSecondsPerDay = 86'400;

bool assignLocalTime(std::string& out, std::time_t time, const char* format) {
    const std::string text = formatLocalTime(time, format);
    if (!text.empty())
        out = text;
    return !text.empty();
}

}  // namespace

int getCurrentTime(timeval& out) {
    return gettimeofday(&out, nullptr);
}

std::string formatLocalTime(std::time_t time, const char* format) {
    // localtime_r alone need not notice that the time zone has changed. ThreadSanitizer cannot see tzset's own lock.
    static std::mutex zoneMutex;
    const std::lock_guard lock(zoneMutex);
    tzset();
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    char text[64];
    return {text, std::strftime(text, sizeof text, format, &local)};
}

bool getOffSetDate(std::string& out, int days) {
    return assignLocalTime(out, std::time(nullptr) + days * kSecondsPerDay, "%Y-%m-%d");
}

bool getDatetime(std::string& out) {
    return assignLocalTime(out, std::time(nullptr), "%Y-%m-%d %H-%M-%S");
}

int getLogMessage(char* buffer, std::size_t size, const char* format, std::va_list* arguments) {
    if (!arguments)
        return 0;
    std::va_list copy;
    va_copy(copy, *arguments);
    const int length = std::vsnprintf(buffer, size > 0 ? size - 1 : 0, format, copy);
    va_end(copy);
    return length;
}

std::string getStringFromInt(int value) {
    return std::to_string(value);
}

bool utilGetCurrentOSVersion(int& major, int& minor, int& patch) {
    FenwoUtils::OSUtils::OSVersion version;
    FenwoUtils::OSUtils::GetCurrentOSVersion(version);
    major = static_cast<int>(version.major);
    minor = static_cast<int>(version.minor);
    patch = static_cast<int>(version.patch);
    return true;
}

std::size_t endOfTag(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '>')
            return at;
        const bool isQuote = text[at] == '"' || text[at] == '\'';
        if (const std::size_t quoteEnd = isQuote ? text.find(text[at], at + 1) : text.npos; quoteEnd != text.npos)
            at = quoteEnd;
    }
    return text.npos;
}

}  // namespace fenwo
