#include "utils/logging/LogTargetBase.h"

#include <algorithm>

#include <sys/stat.h>

#include "utils/files/FileUtils.h"
#include "utils/files/FolderAccess.h"
#include "utils/logging/LogPaths.h"

namespace fenwo {
namespace {

using FenwoUtils::FileUtils;

Log_Level levelWithMarkers(Log_Level level, const std::string& logName) {
    std::string folder;
    if (!getMarkerLogsPath(folder) && !getTempPath(folder))
        return level;

    // The first marker found decides, even when a later one asks for more.
    const std::pair<std::string, Log_Level> markers[] = {
        {FileUtils::RenameExtension(logName, ".trace"), kLogTrace},
        {FileUtils::RenameExtension(logName, ".debug"), std::min(level, kLogDebug)},
        {"qem.trace", kLogTrace},
        {"qem.debug", std::min(level, kLogDebug)},
    };
    for (const auto& [name, markedLevel] : markers) {
        if (fileExistsAtPath(folder + '/' + name))
            return markedLevel;
    }
    return level;
}

// Made when missing, and then open to all: the product's processes run as several users. Each folder is opened
// without following a link and made relative to its parent, and access and owner are set on what was opened, so that
// a folder swapped for a link never takes root elsewhere.
bool getProductLogFolder(std::string& out) {
    std::string logs;
    if (!getTempPath(logs))
        return false;
    // Without a console user, there is no one else to open them to.
    const bool forConsoleUser = FenwoUtils::consoleOwner().has_value();
    const auto walked =
        FenwoUtils::walkFolders(logs, {"Lumivo", "Parvo"}, {0777, forConsoleUser, FenwoUtils::folderUser(), true});
    if (!walked)
        return false;
    if (forConsoleUser && walked->back().made) {
        for (const platform::OpenedFolder& folder : *walked)
            fchmod(folder.folder.get(), 0777);
    }
    out = logs + "/Lumivo/Parvo";
    return true;
}

}  // namespace

LogTargetBase::LogTargetBase(const char* identifier) {
    setIdentifier(identifier);
    setDefaultValues();
}

void LogTargetBase::setDefaultValues() {
    separator_ = " | ";
    fileName_ = "Fenwo.log";
    setLogLevel(kLogInfo);
}

void LogTargetBase::setLogLevel(Log_Level level) {
    logLevel_ = levelWithMarkers(level, fileName_);
}

bool LogTargetBase::setIdentifier(const char* identifier) {
    if (identifier)
        identifier_ = identifier;
    return identifier != nullptr;
}

bool LogTargetBase::setLogFile(const char* name, const char* folder) {
    const std::string fileName = name && *name ? name : fileName_;
    std::string path = folder ? folder : "";
    enabled_ = isFileName(fileName) && (!path.empty() || getProductLogFolder(path)) && appendPath(path, fileName);
    if (!enabled_)
        return false;

    logPath_ = path;
    fileName_ = fileName;
    std::fstream trial;
    enabled_ = SetStreamHandle(registered_ ? stream_ : trial);
    return enabled_;
}

}  // namespace fenwo
