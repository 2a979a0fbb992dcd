// What a folder holds, as one value that a test can plant and compare:
//
//     {{"folder/file", "content"}, {"empty folder/", ""}, {"link", "-> target"}, {"pipe", kPipe}}
#pragma once

#include <map>
#include <string>

#include <sys/stat.h>

namespace support {

using Tree = std::map<std::string, std::string>;

// A named pipe: nothing can copy one, and a careless reader never returns from it.
inline const std::string kPipe = "|";

void plant(const Tree& tree, const std::string& folder = ".");
Tree treeOf(const std::string& folder = ".");

// Of the item itself, be it a link; all zero when there is none.
struct stat statusOf(const std::string& path);
mode_t modeOf(const std::string& path);

}  // namespace support
