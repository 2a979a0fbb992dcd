// FileUtils: what bundles and libraries say about themselves.
#include "platform/system/Bundle.h"
#include "platform/system/MachO.h"
#include "platform/system/MappedFile.h"
#include "utils/files/FileLog.h"
#include "utils/files/FileUtils.h"

namespace macho = platform::macho;

namespace FenwoUtils {
namespace {

bool isMapped(const platform::MappedFile& file, const std::string& path, const FrameworkLog& log) {
    using enum platform::MappedFile::Step;
    if (file.failedStep() == kOpen)
        log.error("Error Failed open the dylib %s while getting its version", path);
    else if (file.failedStep() == kMeasure)
        log.error("Error Failed to fstat file '%s' while getting its version", path);
    else if (file.failedStep() == kMap)
        log.error("Error Failed map the dylib %s while getting its version", path);
    return !file.failedStep();
}

std::optional<std::string> versionIn(const macho::LoadCommand& command) {
    if (!command.segment || command.segment->name != "__TEXT")
        return std::nullopt;
    for (const macho::Section& section : command.segment->sections) {
        if (section.name == "__info_plist")
            return platform::PropertyList::parse(section.contents)["CFBundleVersion"].text();
    }
    return std::nullopt;
}

enum class Walk { kQuiet, kLogged };

bool readVersion(std::string_view image, Walk walk, const std::string& path, StringUtils::PackageVersion& version,
                 const FrameworkLog& log) {
    for (const macho::LoadCommand& command : macho::loadCommands(image)) {
        if (walk == Walk::kLogged)
            log.info("Type of load command 0x%x", command.type);
        if (walk == Walk::kLogged && command.segment) {
            log.info("Segment loaded: %s and it contains sections: %d", std::string(command.segment->name),
                     static_cast<int>(command.segment->declaredSections));
        }
        if (const std::optional<std::string> text = versionIn(command)) {
            StringUtils::GetPackageVersionFromPackageVersionString(*text, version);
            log.info("Version for the dylib %s successfully obtained", path);
            return true;
        }
    }
    log.error("Error Failed to get the dylib %s  version", path);
    return false;
}

}  // namespace

bool FileUtils::GetDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                         Logger* logger) {
    const FrameworkLog log = kFileLog.to(logger);
    const platform::MappedFile file(path);
    if (!isMapped(file, path, log))
        return false;
    if (!macho::isFat(file.bytes()))
        return readVersion(file.bytes(), Walk::kQuiet, path, version, log);
    log.info("Dynamic library is universal so calling the GetUniversalDynamicLibraryVersion method");
    return GetUniversalDynamicLibraryVersion(path, version, logger);
}

bool FileUtils::GetUniversalDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                                  Logger* logger) {
    const FrameworkLog log = kFileLog.to(logger);
    const platform::MappedFile file(path);
    if (!isMapped(file, path, log))
        return false;
    const std::string_view slice = macho::firstSlice(file.bytes());
    if (macho::magicOf(slice) == macho::kMagic64)
        return readVersion(slice, Walk::kLogged, path, version, log);
    log.error("magic value of dylib not matched %x", macho::magicOf(slice));
    return false;
}

bool FileUtils::getApplicationVersion(std::string appPath, std::string& version) {
    if (!AppendPath(appPath, "/Contents/Info.plist"))
        return false;
    const std::optional<std::string> found = platform::PropertyList::load(appPath)["CFBundleShortVersionString"].text();
    if (found)
        version = *found;
    return found.has_value();
}

bool FileUtils::GetBundleExecutablePath(const std::string& bundlePath, std::string& executablePath) {
    const std::optional<platform::Bundle> bundle = platform::Bundle::at(bundlePath);
    if (bundle && !bundle->executablePath().empty())
        executablePath = bundle->executablePath();
    return bundle.has_value();
}

}  // namespace FenwoUtils
