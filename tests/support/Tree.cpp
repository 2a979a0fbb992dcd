/*
 * Writes a map of names and contents to disk as files, folders, links and pipes, and reads a
 * folder back into the same form, so that two states can be compared with ==.
 */
#include "tests/support/Tree.h"

#include <filesystem>
#include <fstream>

#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;

namespace support {
namespace {

const std::string kArrow = "-> ";

}  // namespace

void plant(const Tree& tree, const std::string& folder) {
    for (const auto& [name, content] : tree) {
        // A name that ends in a slash has no file name: for "empty/" the parent path is the folder
        // itself, which is created below, and no file is written.
        const fs::path path = fs::path(folder) / name;
        fs::create_directories(path.parent_path());
        if (content.starts_with(kArrow))
            fs::create_symlink(content.substr(kArrow.size()), path);
        else if (content == kPipe)
            mkfifo(path.c_str(), DEFFILEMODE);
        else if (path.has_filename())
            std::ofstream(path, std::ios::binary) << content;
    }
}

Tree treeOf(const std::string& folder) {
    Tree tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder);
        // Links are asked about first, since the later questions follow a link to its target.
        if (entry.is_symlink())
            tree[name] = kArrow + fs::read_symlink(entry).string();
        else if (entry.is_fifo())
            tree[name] = kPipe;
        else if (!entry.is_directory())
            tree[name] = readFile(entry.path());
        else if (fs::is_empty(entry))
            tree[name + '/'] = "";
    }
    return tree;
}

struct stat statusOf(const std::string& path) {
    // Zeroed first, because a failed lstat leaves it untouched.
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

mode_t modeOf(const std::string& path) {
    return statusOf(path).st_mode & ALLPERMS;
}

}  // namespace support
