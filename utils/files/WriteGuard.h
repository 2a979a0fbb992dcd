// What every writer asks before it opens a file, so that a planted link cannot send its bytes somewhere else.
#pragma once

#include <string>

namespace FenwoUtils {

// Removes a symbolic link that stands at `path`. False when that fails, when a folder above is a link, or, with
// `checkHardLinks`, when the file has a second name. It sees the path as it is now, and locks nothing.
bool prepareFileForWriting(const std::string& path, bool checkHardLinks);

}  // namespace FenwoUtils
