// The standard folders. The machine's lie below its root (see Root.h), a user's below the effective user's home.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class Folder {
    Applications,
    Library,
    ApplicationSupport,
    Users,
    UserHome,
    UserLibrary,
    UserApplicationSupport,
    UserDocuments,
    UserDesktop,
    UserDownloads,
};

// Where the folder belongs, whether or not it exists. A user without a home has none.
std::optional<std::string> folderPath(Folder folder);

// The same, made when it is missing; nothing when it cannot be made.
std::optional<std::string> ensureFolder(Folder folder);

// Where the user's temporary files go. Ends with a slash.
std::string temporaryFolder();

}  // namespace platform
