// The pieces of text that log lines and the names of log files are made of. Dates and times are local.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include <sys/time.h>

namespace fenwo {

// 0 on success.
int getCurrentTime(timeval& out);
// As strftime does; "" for a time that no calendar holds.
std::string formatLocalTime(std::time_t time, const char* format);
// The date `days` times 24 hours from now, as "2026-12-18".
bool getOffSetDate(std::string& out, int days);
// Now, as "2026-12-19 14-05-09", which can stand in a file name.
bool getDatetime(std::string& out);

// Formats at most `size` - 2 characters and returns the length that the whole text would have. `arguments` is not used
// up. Without it nothing is written, and the result is 0.
int getLogMessage(char* buffer, std::size_t size, const char* format, std::va_list* arguments);

std::string getStringFromInt(int value);

// What stands between the parts of a tag or a header.
constexpr std::string_view kBlanks = " \t\r\n";
// The ">" that ends the tag that `text` is the rest of, past any ">" in a quoted value; npos when none does.
std::size_t endOfTag(std::string_view text);

// Always true: a version that cannot be read is 0.0.0.
bool utilGetCurrentOSVersion(int& major, int& minor, int& patch);

}  // namespace fenwo
