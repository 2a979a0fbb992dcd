// ditto [--noqtn] SOURCE DESTINATION
// Copies a file, or merges a folder's contents into DESTINATION, which is made when it is missing.
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"

namespace fs = std::filesystem;

constexpr platform::Links kLinks = platform::Links::followedWhereOnlyRootCanPlantThem;

int main(int argc, char** argv) {
    std::vector<std::string> operands(argv + 1, argv + argc);
    // Files carry no quarantine mark here, so there is none to leave out.
    std::erase(operands, "--noqtn");
    if (operands.size() != 2) {
        std::cerr << "usage: ditto [--noqtn] SOURCE DESTINATION\n";
        return 2;
    }

    try {
        // Links named on the command line are followed, and links inside a folder are copied as links. On the way to
        // either end, only links that no one but root can have planted are followed, and what is missing of the
        // destination is made one folder at a time, so that a user's link leads the copy nowhere else: a folder of
        // theirs swapped for a link takes nothing of a stranger's into the copy.
        const std::optional<std::string> named = platform::followedSafely(operands[0], kLinks);
        if (!named)
            throw std::system_error(errno, std::generic_category());
        const fs::path source = fs::absolute(*named).lexically_normal();
        fs::path destination = fs::absolute(operands[1]).lexically_normal();
        if (!destination.has_filename())
            destination = destination.parent_path();
        // A link named as the destination leads to the folder that it names, where the walk may follow it; a link to
        // anything else is replaced, as whatever stands in the way of a copy is. Each link is read in its folder held,
        // so that a folder swapped meanwhile for one with a link of the user's leads the copy nowhere else.
        const std::optional<std::string> followed = platform::followedSafely(destination, kLinks);
        if (followed && fs::is_directory(fs::symlink_status(*followed)))
            destination = *followed;
        else if (fs::is_symlink(destination) && fs::is_directory(destination))
            throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
        if (!fs::is_directory(source) && fs::is_directory(destination))
            destination /= source.filename();
        if (!platform::makeFolderPath(destination.parent_path(), {ACCESSPERMS, false}))
            throw std::system_error(errno, std::generic_category());
        if (const std::error_code error = platform::copyTree(source, destination))
            throw std::system_error(error);
    } catch (const std::system_error& failure) {
        std::cerr << "ditto: cannot copy " << operands[0] << ": " << failure.code().message() << '\n';
        return 1;
    }
}
