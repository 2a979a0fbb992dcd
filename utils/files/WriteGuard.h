// What every writer goes through, so that neither a planted link nor a folder swapped for one sends its bytes
// somewhere else: the folder is held by descriptor, and the file is worked on relative to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/FolderWalk.h"

namespace FenwoUtils {

// The folder of `path`, reached without following a link, with a symbolic link that stood at the path removed. None
// when that fails, when a folder above is a link, or, with `checkHardLinks`, when the file has a second name.
std::optional<platform::ItemInFolder> openForWriting(const std::string& path, bool checkHardLinks);

// Replaces the file's content whole, through openForWriting unless `skipLinkCheck` is set.
bool writeWholeFile(const std::string& path, std::string_view content, bool skipLinkCheck);

}  // namespace FenwoUtils
