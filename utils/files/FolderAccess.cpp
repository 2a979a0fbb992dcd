#include "utils/files/FolderAccess.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Users.h"

namespace FenwoUtils {

std::optional<Owner> consoleOwner() {
    const std::optional<platform::Account> user = platform::consoleUser();
    return user ? std::optional(Owner{user->uid, user->gid}) : std::nullopt;
}

Owner folderUser() {
    return consoleOwner().value_or(Owner{geteuid(), getegid()});
}

std::optional<std::vector<platform::OpenedFolder>> walkFolders(const std::string& base,
                                                               const std::vector<std::string>& parts,
                                                               const platform::FolderMaking& making,
                                                               platform::Links links) {
    std::vector<platform::OpenedFolder> walked;
    walked.push_back({platform::openFolderSafely(base, links)});
    if (!walked.back().folder)
        return std::nullopt;
    for (const std::string& part : parts) {
        std::optional<platform::OpenedFolder> next = platform::openOrMakeFolder(walked.back().folder, part, making);
        if (!next)
            return std::nullopt;
        walked.push_back(std::move(*next));
    }
    walked.erase(walked.begin());
    return walked;
}

bool makeFolderPath(const std::string& path, const platform::FolderMaking& making) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::vector<std::string> parts;
    for (const std::filesystem::path& part : absolute.lexically_normal().relative_path()) {
        if (!part.empty())
            parts.push_back(part);
    }
    if (error)
        return false;
    // From the deepest folder that stands, down.
    for (std::size_t standing = parts.size();; --standing) {
        std::string prefix;
        for (std::size_t part = 0; part < standing; ++part)
            prefix += '/' + parts[part];
        if (platform::openFolderSafely(prefix.empty() ? "/" : prefix,
                                       platform::Links::followedWhereOnlyRootCanPlantThem))
            return walkFolders(prefix.empty() ? "/" : prefix, {parts.begin() + standing, parts.end()}, making)
                .has_value();
        if (standing == 0)
            return false;
    }
}

std::optional<std::string> ensureLogsFolder(std::string home) {
    // A private folder that stayed root's would lock the user out of their own Library.
    if (!walkFolders(home, {"Library", "Logs"}, {S_IRWXU, true, folderUser(), true}))
        return std::nullopt;
    return home.append("/Library/Logs");
}

}  // namespace FenwoUtils
