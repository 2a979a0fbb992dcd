#include "tests/support/LogRecorder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "utils/threads/Guarded.h"

namespace support {
namespace {

FenwoUtils::Guarded<std::vector<LogLine>> recorded;

void record(int level, const char* module, const char* component, const char*, const char*, const char* format, ...) {
    char* text = nullptr;
    va_list arguments;
    va_start(arguments, format);
    const int length = vasprintf(&text, format, arguments);
    va_end(arguments);
    if (length < 0)
        std::abort();
    recorded.with([&](auto& lines) { lines.push_back({level, module, component, text}); });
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

}  // namespace support
