#include "tests/support/LogRecorder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "utils/threads/Guarded.h"

namespace support {
namespace {

FenwoUtils::Guarded<std::vector<LogLine>> recorded;
FenwoUtils::Guarded<std::map<std::string, std::function<void()>>> actions;

std::function<void()> takeActionFor(const std::string& text) {
    return actions.with([&](auto& waiting) {
        const auto due =
            std::ranges::find_if(waiting, [&](const auto& row) { return text.find(row.first) != text.npos; });
        return due == waiting.end() ? nullptr : std::move(waiting.extract(due).mapped());
    });
}

void record(int level, const char* module, const char* component, const char*, const char*, const char* format, ...) {
    char* text = nullptr;
    va_list arguments;
    va_start(arguments, format);
    const int length = vasprintf(&text, format, arguments);
    va_end(arguments);
    if (length < 0)
        std::abort();
    recorded.with([&](auto& lines) { lines.push_back({level, module, component, text}); });
    if (const auto action = takeActionFor(text))
        action();
    std::free(text);
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const LogLine& line) {
    return stream << line.level << ' ' << line.module << '/' << line.component << ": " << line.text;
}

LogRecorder::LogRecorder() {
    clear();
    FenwoUtils::SetLogger(record, nullptr);
    ModuleLog::install(record);
}

LogRecorder::~LogRecorder() {
    FenwoUtils::SetLogger(nullptr, nullptr);
    ModuleLog::install(nullptr);
    actions.set({});
}

LogMessageFn LogRecorder::callback() {
    return record;
}

std::vector<LogLine> LogRecorder::lines() const {
    return recorded.get();
}

std::vector<std::string> LogRecorder::texts(int level) const {
    std::vector<std::string> found;
    for (const LogLine& line : lines()) {
        if (line.level == level)
            found.push_back(line.text);
    }
    return found;
}

int LogRecorder::count(int level, const std::string& component, const std::string& text) const {
    return static_cast<int>(std::ranges::count_if(lines(), [&](const LogLine& line) {
        return line.level == level && line.component == component && line.text == text;
    }));
}

bool LogRecorder::mentions(const std::string& fragment) const {
    return std::ranges::any_of(lines(), [&](const LogLine& line) { return line.text.find(fragment) != fragment.npos; });
}

void LogRecorder::clear() {
    recorded.set({});
}

void LogRecorder::whenLogged(const std::string& fragment, std::function<void()> action) {
    actions.with([&](auto& waiting) { waiting[fragment] = std::move(action); });
}

}  // namespace support
