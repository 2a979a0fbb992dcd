// open -a APPLICATION [ITEM...]
// Starts an installed application, given by name or path, with files or URLs to open, and ends as soon as it runs.
#include <cstdlib>
#include <iostream>

#include "platform/system/Applications.h"
#include "platform/system/Workspace.h"

int main(int argc, char** argv) {
    if (argc < 3 || std::string_view(argv[1]) != "-a") {
        std::cerr << "usage: open -a APPLICATION [ITEM...]\n";
        return EXIT_FAILURE;
    }
    const std::optional<std::string> application = platform::applicationNamed(argv[2]);
    if (!application) {
        std::cerr << "open: " << argv[2] << " is not installed\n";
        return EXIT_FAILURE;
    }

    std::vector<std::string> items;
    for (int index = 3; index < argc; ++index)
        items.push_back(platform::asOperand(argv[index]));
    if (const std::error_code error = platform::startApplication(*application, items)) {
        std::cerr << "open: cannot start " << *application << ": " << error.message() << "\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
