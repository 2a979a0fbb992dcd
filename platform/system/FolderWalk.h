// Paths walked one folder at a time by descriptor, for code that may run as root in folders that another user can
// write. A link is followed only where no one but root can have put it, and what is checked is what was opened: a
// folder swapped for a link after the walk changes nothing that the walk handed out.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/types.h>

#include "platform/system/FileDescriptor.h"

namespace platform {

enum class Links {
    // Only those that stand in "/".
    followedInTheTopFolder,
    // Also those in any folder that no one but root, or the process's own user, can change: no other user can have put
    // them there.
    followedWhereOnlyRootCanPlantThem,
};

// The folder at a path (a relative one from the working folder), fit to be the base of *at calls and of fchmod and
// fchown. No descriptor when a part is missing, is no folder, or is a link that is not followed.
FileDescriptor openFolderSafely(const std::string& path, Links links = Links::followedInTheTopFolder);

// A held folder and the name of an item in it: what a write, a move or a delete works on.
struct ItemInFolder {
    FileDescriptor folder;
    std::string name;
};

// The folder that holds the item at `path`, walked as openFolderSafely does, and the item's name. None for a path
// that names no item in a folder ("/", "a/..").
std::optional<ItemInFolder> openParentSafely(const std::string& path, Links links = Links::followedInTheTopFolder);

// The path of what the item at `path` is, with a link at its end followed as a walk with `links` follows one, as often
// as the system would: a link that it may not follow is the item itself. Each link is read in its folder held. None
// when the way to it can't be walked.
std::optional<std::string> followedSafely(const std::string& path, Links links);

// As rename(2), between the two folders held, each walked as openParentSafely does with `links`, so that neither end
// can be led elsewhere by a link. False with errno set.
bool renameSafely(const std::string& from, const std::string& to, Links links);

// Removes the item `name` of a held folder, a folder only when it is empty or `recursive` is set, and then with all
// that it holds. A link is removed, never followed, and every folder is emptied through a descriptor of its own, so
// that one swapped for a link meanwhile leads nowhere. The error of the first thing that could not be removed.
std::error_code removeIn(const FileDescriptor& folder, const std::string& name, bool recursive);

// The names of what lies in a held folder, "." and ".." left out.
std::vector<std::string> namesIn(const FileDescriptor& folder);

struct FolderOwner {
    uid_t user;
    gid_t group;
};

struct OpenedFolder {
    FileDescriptor folder;
    bool made = false;
};

// How a walk makes what is missing, and what it takes for one of its own.
struct FolderMaking {
    mode_t mode = 0;
    // Whether the umask is set aside, so that a folder made has `mode` exactly.
    bool exactMode = true;
    // Who is given a folder made.
    std::optional<FolderOwner> handTo;
    // Whether a folder that stands there already must be `handTo`'s.
    bool mustBeTheirs = false;
    // Whether, in place of `handTo`, a folder made is given the owner of the folder that the walk starts from, as it
    // holds it: not whatever a look by name gave a moment before.
    bool handToOwnerOfStanding = false;
};

// The folder `name` in `parent`, made when missing. None when it is a link or no folder, or is not `handTo`'s where
// it must be.
std::optional<OpenedFolder> openOrMakeFolder(const FileDescriptor& parent, const std::string& name,
                                             const FolderMaking& making);

// The folders `parts` below `base`, each one made when missing as `making` says. None when a part is a link or no
// folder, or is not the user's where it must be: then nothing further is made. `base` is reached as `links` says. The
// descriptors held come in the order of `parts`.
std::optional<std::vector<OpenedFolder>> walkFolders(const std::string& base, const std::vector<std::string>& parts,
                                                     const FolderMaking& making,
                                                     Links links = Links::followedWhereOnlyRootCanPlantThem);

// Every folder of `path`, walked by descriptor and made when missing, so that each one made lies where the path says:
// of what stands, only links that no one but root can have planted are followed, and a missing part is made relative
// to its parent.
bool makeFolderPath(const std::string& path, const FolderMaking& making);

}  // namespace platform
