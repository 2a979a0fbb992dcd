// FileUtils: questions about the volume under a path.
#include <sstream>

#include "platform/system/Process.h"
#include "platform/system/Volumes.h"
#include "platform/system/Workspace.h"
#include "utils/files/FileUtils.h"

namespace FenwoUtils {

bool FileUtils::GetMountPointOfPath(const std::string& path, std::string& out) {
    if (!path.starts_with('/'))
        return false;
    // A path that does not exist yet has no volume to ask about, so the walk climbs to the nearest
    // folder that answers. It ends when the parent equals the folder itself, as it does at "/".
    for (std::string ancestor = path, previous; ancestor != previous; GetParentDirectory(ancestor)) {
        std::error_code error;
        if (const std::optional<platform::Volume> volume = platform::volumeOf(ancestor, error)) {
            out = volume->mountPoint;
            return true;
        }
        // A shorter ancestor can cure these two errors. Any other one ends the search, and the
        // output stays untouched.
        if (error != std::errc::no_such_file_or_directory && error != std::errc::filename_too_long)
            break;
        previous = ancestor;
    }
    return false;
}

bool FileUtils::IsVolumeRoot(const std::string& path, Logger*) {
    std::string mountPoint;
    // For a missing path the mount point found belongs to a folder above it, so the two texts
    // differ and the answer is false.
    return GetMountPointOfPath(path, mountPoint) && mountPoint == path;
}

bool FileUtils::GetVolumeNameOfPath(const std::string& path, std::string& out, Logger*) {
    // Only the path itself is asked about, with no climb to its parents as in GetMountPointOfPath.
    const std::optional<platform::Volume> volume = path.starts_with('/') ? platform::volumeOf(path) : std::nullopt;
    if (volume)
        out = volume->name();
    return volume.has_value();
}

bool FileUtils::isDriveCaseSensitive(const std::string& path, bool& caseSensitive) {
    const std::optional<bool> answer = platform::isCaseSensitive(path);
    // Without an answer the caller's value is kept, so a default can be set beforehand.
    caseSensitive = answer.value_or(caseSensitive);
    return answer.has_value();
}

bool FileUtils::isPathANetworkDrive(const std::string& path) {
    const std::optional<platform::Volume> volume = platform::volumeOf(path);
    // False means either a local volume or none found; the two cannot be told apart here.
    return volume && volume->isRemote();
}

bool FileUtils::IsDriveSSD(const std::string& path, bool& isSSD) {
    const platform::Command command{
        .program = platform::findProgram("diskutil").value_or(platform::findTool("/usr/sbin/diskutil").value_or("")),
        .arguments = {"info", platform::asOperand(path)},
        .output = platform::Output::kCapture,
    };
    const std::optional<platform::Outcome> report = platform::Child(command, platform::Child::Mode::kAwaited).wait();
    if (!report)
        return false;
    // From here on the result is true, and a report that has no such line counts as not an SSD.
    // The output is left alone only when there is no report.
    isSSD = false;
    std::istringstream lines(report->output);
    // "Yes" counts only behind the label, as in "Solid State: Yes". On a line without the label
    // the inner search gives npos, and a search from there finds nothing.
    for (std::string line; !isSSD && std::getline(lines, line);)
        isSSD = line.find("Yes", line.find("Solid State:")) != line.npos;
    return true;
}

}  // namespace FenwoUtils
