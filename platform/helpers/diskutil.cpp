// diskutil info PATH
// Describes the volume that holds PATH, or that is mounted from the device PATH.
#include <iomanip>
#include <iostream>
#include <string_view>

#include "platform/system/Volumes.h"

namespace {

std::optional<platform::Volume> volumeNamedBy(const std::string& path) {
    for (const platform::Volume& volume : platform::mountedVolumes()) {
        if (volume.device == path)
            return volume;
    }
    return platform::volumeOf(path);
}

void printField(std::string_view label, std::string_view value) {
    std::cout << "   " << std::left << std::setw(16) << label << value << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "info") {
        std::cerr << "usage: diskutil info PATH\n";
        return 2;
    }
    const std::optional<platform::Volume> volume = volumeNamedBy(argv[2]);
    if (!volume) {
        std::cerr << "diskutil: no volume holds " << argv[2] << '\n';
        return 1;
    }
    printField("Device:", volume->device);
    printField("Mount Point:", volume->mountPoint);
    printField("File System:", volume->type);
    if (const std::optional<bool> isSolidState = volume->isSolidState())
        printField("Solid State:", *isSolidState ? "Yes" : "No");
}
