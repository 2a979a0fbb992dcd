#include "utils/analytics/AnalyticsFramework.h"

#include <cstdio>
#include <iterator>
#include <mutex>

#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "platform/system/Liveness.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/LogText.h"
#include "utils/strings/StringUtils.h"

namespace {

using FenwoUtils::FileUtils;

// In the order of WorkflowIdType.
constexpr const char* kIdFileNames[] = {"temp_quarl_wid", "temp_ins_quarl_wid", "logged_out_guid"};

constexpr std::string_view kFallbackId = "{WDEFAULT-D7CA-4F31-B4C0-15DB86C98250}";
constexpr std::size_t kIdLength = kFallbackId.size();

// The id stored in the user's folder, read from that folder held and never through a link, with which a user could
// have root send any file's first bytes as an id.
std::optional<std::string> storedId(const std::string& path) {
    const std::optional<platform::ItemInFolder> item =
        platform::openParentSafely(path, platform::Links::followedWhereOnlyRootCanPlantThem);
    return item ? platform::readFileIn(item->folder, item->name, kIdLength) : std::nullopt;
}

}  // namespace

std::string AnalyticsFramework::getWorkflowIDfilePath(WorkflowIdType type) {
    if (type < 0 || type >= std::ssize(kIdFileNames))
        return {};
    // One folder after the other, so that each is given to the console user.
    std::string parent;
    std::string path;
    FileUtils::CreateDirectoryAtPath(FileUtils::PATH_TYPE_USER_KAVRIN, parent, true);
    FileUtils::CreateDirectoryAtPath(FileUtils::PATH_TYPE_USER_FENWO, path, true);
    FileUtils::AppendPath(path, kIdFileNames[type]);
    return path;
}

std::string AnalyticsFramework::fetchWorkflowID(WorkflowIdType type) {
    // Work of an owner that has ended stores nothing, and what it would send with the id goes nowhere.
    if (!platform::Liveness::mayAct())
        return std::string(kFallbackId);
    const std::string path = getWorkflowIDfilePath(type);

    // Two threads that both find no id must not go away with two different ones.
    static std::mutex fetching;
    const std::lock_guard lock(fetching);
    if (const std::optional<std::string> stored = storedId(path); stored && stored->size() >= kIdLength)
        return *stored;

    std::string guid;
    std::string id = StringUtils::GUIDString(guid) ? '{' + guid + '}' : std::string(kFallbackId);
    if (!path.empty())
        FileUtils::CreateFileWithContentAtPath(path, id, nullptr, true);
    return id;
}

bool AnalyticsFramework::removeWorkflowID(WorkflowIdType type) {
    if (!platform::Liveness::mayAct())
        return false;
    const std::string path = getWorkflowIDfilePath(type);
    return path.empty() || FileUtils::DeleteFileAtPath(path);
}

void AnalyticsFramework::getCurrentTimeStr(std::string& out) {
    timeval now{};
    getCurrentTime(now);
    const std::string zone = fenwo::formatLocalTime(now.tv_sec, "%z");
    out = fenwo::formatLocalTime(now.tv_sec, "%Y-%m-%dT%H:%M:%S") +
          StringUtils::StdStringFromStringWithFormat(".%03d", static_cast<int>(now.tv_usec / 1000)) +
          zone.substr(0, 3) + ':' + zone.substr(3);
}

int AnalyticsFramework::getCurrentTime(timeval& out) {
    return fenwo::getCurrentTime(out);
}

bool AnalyticsFramework::getGUIDString(std::string& out) {
    const bool made = StringUtils::GUIDString(out);
    out = StringUtils::ToLower(out);
    return made;
}

bool AnalyticsFramework::copyStr(char* destination, int size, const char* source) {
    if (!destination || !source || size <= 0)
        return false;
    std::snprintf(destination, size, "%s", source);
    return *source != '\0';
}
