// ditto [--noqtn] SOURCE DESTINATION
// Copies a file, or merges a folder's contents into DESTINATION, which is made when it is missing.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/system/Files.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<std::string> operands(argv + 1, argv + argc);
    // Files carry no quarantine mark here, so there is none to leave out.
    std::erase(operands, "--noqtn");
    if (operands.size() != 2) {
        std::cerr << "usage: ditto [--noqtn] SOURCE DESTINATION\n";
        return 2;
    }

    try {
        // Links named on the command line are followed; links inside a folder are copied as links.
        const fs::path source = fs::canonical(operands[0]);
        fs::path destination = fs::weakly_canonical(fs::absolute(operands[1]));
        if (!fs::is_directory(source) && fs::is_directory(destination))
            destination /= source.filename();
        fs::create_directories(destination.parent_path());
        if (const std::error_code error = platform::copyTree(source, destination))
            throw std::system_error(error);
    } catch (const std::system_error& failure) {
        std::cerr << "ditto: cannot copy " << operands[0] << ": " << failure.code().message() << '\n';
        return 1;
    }
}
