// Whole files and trees of files. Nothing here throws for a file that is missing or out of reach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system/FileDescriptor.h"

namespace platform {

// Whether the name is taken, be it by a link that leads nowhere.
bool isNameTaken(const std::string& path);

// With "~" expanded, and without "." or needless slashes. ".." is resolved in an absolute path only.
std::string standardizedPath(const std::string& path);

// The first `maxBytes` of a regular file. A pipe or a device is not even opened: opening one may act, and reading it
// might never end.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// The same for the file `name` of a held folder, never through a link in its place.
std::optional<std::string> readFileIn(const FileDescriptor& folder, const std::string& name,
                                      std::size_t maxBytes = SIZE_MAX);

// The paths of what lies directly in a folder, sorted; none when it cannot be read.
std::vector<std::string> entriesOf(const std::string& folder);

// Marks every descriptor of this process that holds the same file as `file` to be closed on exec, so that no program
// that the host starts inherits it: for what opens a file by name and offers no way to ask for that.
void closeEveryCopyOnExec(const FileDescriptor& file);

// A fresh hidden name in the folder of `path`, from which a rename can take its place.
std::string scratchPathBeside(const std::string& path);

// Writes, flushes, renames: a reader sees the old content or the new, whatever happens. The mode is kept. Of the links
// on the way, only those that no one but root can have planted are followed.
bool replaceFile(const std::string& path, std::string_view content);
// The same for the file `name` in a folder that is held, so that nothing of it is looked up by path again.
bool replaceFileIn(const FileDescriptor& folder, const std::string& name, std::string_view content);

// Every byte of one open file, into another at the same places; what is written to the first meanwhile comes too. The
// holes of a sparse file stay holes, so that a copy of a file that a user made of any length takes no more room than
// the file does. False when a read or a write fails.
bool copyContent(int from, int to);

// Copies a file, a link (as a link) or a folder, with modes and times. A folder is merged into one that is there
// already, and a copy that fails is not undone.
std::error_code copyTree(const std::string& source, const std::string& destination);

// Whether two files, links or folders hold the same, all the way down.
bool haveSameContents(const std::string& first, const std::string& second);

// Hides an item from the file browser, or shows it again.
bool setHidden(const std::string& path, bool hidden);

}  // namespace platform
