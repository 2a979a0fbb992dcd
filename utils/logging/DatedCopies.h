// The copies that rotation leaves beside a log: "Fenwo 2026-12-19 14-05-09.log" for "Fenwo.log", and
// "Fenwo 2026-12-19 14-05-09(1).log" for a further one in the same second. No other file counts as one.
#pragma once

#include <compare>
#include <string>
#include <vector>

#include "platform/system/FileDescriptor.h"

namespace fenwo {

struct DatedCopy {
    std::string date;
    std::string time;
    int number = 0;
    std::string path;

    auto operator<=>(const DatedCopy&) const = default;
};

// The oldest first. The second form lists the log's folder through a descriptor of it.
std::vector<DatedCopy> datedCopiesOf(const std::string& logPath);
std::vector<DatedCopy> datedCopiesIn(const platform::FileDescriptor& folder, const std::string& logPath);

// The path for a copy made now: free, and ordered after those of the same second. "" when the time cannot be told.
std::string nextDatedCopyPath(const std::string& logPath);
std::string nextDatedCopyPathIn(const platform::FileDescriptor& folder, const std::string& logPath);

}  // namespace fenwo
