#include "utils/logging/LogTargetBase.h"

#include <algorithm>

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

// Made when missing, and then open to all: the product's processes run as several users.
bool getProductLogFolder(std::string& out) {
    std::string logs;
    if (!getTempPath(logs))
        return false;
    const std::string familyFolder = logs + "/Lumivo";
    out = familyFolder + "/Parvo";
    if (folderExitsAtPath(out))
        return true;
    // Through a link, root would open a folder to all wherever the user points it.
    if (FileUtils::CheckFileType(out, true, false) != FileUtils::kOrdinary || !createDirectoryPath(out))
        return false;
    if (const auto owner = FenwoUtils::consoleOwner()) {
        FenwoUtils::setFolderAccess(out, 0777, owner);
        FenwoUtils::setFolderAccess(familyFolder, 0777, owner);
    }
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
