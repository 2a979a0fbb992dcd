/*
 * Finds the rotated copies of a log by matching the names in its folder, and works out a name for
 * the next copy. The functions that take only a path open the log's parent folder and hand its
 * descriptor to their "In" forms, which do the work. Choosing the next name relies on the sorted
 * order in which the copies are listed.
 */
#include "utils/logging/DatedCopies.h"

#include <algorithm>
#include <filesystem>

#include <boost/regex.hpp>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/FolderWalk.h"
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

// Takes a bare name or a whole path: "Fenwo.log" splits into "Fenwo " and ".log", and a log
// without an extension gets an empty second part.
NameParts partsOf(const std::string& log) {
    const std::string stem = FenwoUtils::FileUtils::RenameExtension(log, "");
    return {stem + ' ', log.substr(stem.size())};
}

}  // namespace

std::vector<DatedCopy> datedCopiesOf(const std::string& logPath) {
    const std::optional<platform::ItemInFolder> log = platform::openParentSafely(logPath);
    return log ? datedCopiesIn(log->folder, logPath) : std::vector<DatedCopy>();
}

std::vector<DatedCopy> datedCopiesIn(const platform::FileDescriptor& folder, const std::string& logPath) {
    const fs::path log = logPath;
    const auto [before, after] = partsOf(log.filename());
    // At most nine digits are accepted for the number, so std::stoi below cannot overflow an int.
    const boost::regex stamp(R"((\d{4}-\d\d-\d\d) (\d\d-\d\d-\d\d)(?:\((\d{1,9})\))?)");

    std::vector<DatedCopy> copies;
    for (const std::string& name : platform::namesIn(folder)) {
        // The length test also keeps the subtraction below from wrapping round when the two parts
        // overlap in a short name.
        if (name.size() < before.size() + after.size() || !name.starts_with(before) || !name.ends_with(after))
            continue;
        const std::string middle = name.substr(before.size(), name.size() - before.size() - after.size());
        struct stat status {};
        if (boost::smatch match; boost::regex_match(middle, match, stamp) &&
                                 fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                                 !S_ISDIR(status.st_mode))
            copies.push_back(
                {match[1], match[2], match[3].matched ? std::stoi(match[3]) : 0, log.parent_path() / name});
    }
    // Compares date, time, number and then path. The digits are zero-padded, so text order is time
    // order, while "(10)" follows "(9)" because the number is an int.
    std::ranges::sort(copies);
    return copies;
}

std::string nextDatedCopyPath(const std::string& logPath) {
    const std::optional<platform::ItemInFolder> log = platform::openParentSafely(logPath);
    return log ? nextDatedCopyPathIn(log->folder, logPath) : std::string();
}

std::string nextDatedCopyPathIn(const platform::FileDescriptor& folder, const std::string& logPath) {
    std::string now;
    if (!getDatetime(now))
        return {};

    // Not the first free number: that may be one that the clean-up has just removed for being the oldest.
    int number = 0;
    // The list is ascending, so the last match has the highest number: with a plain copy and "(2)"
    // from this second, the result is 3 although 1 is free.
    for (const DatedCopy& copy : datedCopiesIn(folder, logPath)) {
        if (copy.date + ' ' + copy.time == now)
            number = copy.number + 1;
    }
    const auto [before, after] = partsOf(logPath);
    return before + now + (number > 0 ? '(' + std::to_string(number) + ')' : "") + after;
}

}  // namespace fenwo
