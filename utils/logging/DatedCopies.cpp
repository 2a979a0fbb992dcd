#include "utils/logging/DatedCopies.h"

#include <algorithm>
#include <filesystem>

#include <boost/regex.hpp>

#include "utils/files/FileUtils.h"
#include "utils/logging/LogText.h"

namespace fs = std::filesystem;

namespace fenwo {
namespace {

// A copy's name is the log's, with the date between these two.
struct NameParts {
    std::string before;
    std::string after;
};

NameParts partsOf(const std::string& log) {
    const std::string stem = FenwoUtils::FileUtils::RenameExtension(log, "");
    return {stem + ' ', log.substr(stem.size())};
}

}  // namespace

std::vector<DatedCopy> datedCopiesOf(const std::string& logPath) {
    const fs::path log = logPath;
    const auto [before, after] = partsOf(log.filename());
    const boost::regex stamp(R"((\d{4}-\d\d-\d\d) (\d\d-\d\d-\d\d)(?:\((\d{1,9})\))?)");

    std::vector<DatedCopy> copies;
    std::error_code error;
    for (fs::directory_iterator entry(log.parent_path(), error), end; entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename();
        if (name.size() < before.size() + after.size() || !name.starts_with(before) || !name.ends_with(after))
            continue;
        const std::string middle = name.substr(before.size(), name.size() - before.size() - after.size());
        if (boost::smatch match; boost::regex_match(middle, match, stamp) && !entry->is_directory(error))
            copies.push_back({match[1], match[2], match[3].matched ? std::stoi(match[3]) : 0, entry->path()});
    }
    std::ranges::sort(copies);
    return copies;
}

std::string nextDatedCopyPath(const std::string& logPath) {
    std::string now;
    if (!getDatetime(now))
        return {};

    // Not the first free number: that may be one that the clean-up has just removed for being the oldest.
    int number = 0;
    for (const DatedCopy& copy : datedCopiesOf(logPath)) {
        if (copy.date + ' ' + copy.time == now)
            number = copy.number + 1;
    }
    const auto [before, after] = partsOf(logPath);
    return before + now + (number > 0 ? '(' + std::to_string(number) + ')' : "") + after;
}

}  // namespace fenwo
