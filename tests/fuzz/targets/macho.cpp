#include "platform/system/MachO.h"

#include <vector>

#include "tests/fuzz/Target.h"
#include "utils/files/FileUtils.h"

namespace macho = platform::macho;

void fuzz(const std::string& input) {
    // On the heap and of the exact size, where a read past the end shows; in a mapped file it would not.
    const std::vector<char> bytes(input.begin(), input.end());
    const std::string_view file(bytes.data(), bytes.size());
    macho::cpuTypes(file);
    for (const macho::LoadCommand& command : macho::loadCommands(macho::isFat(file) ? macho::firstSlice(file) : file)) {
        for (const macho::Section& section : command.segment.value_or(macho::Segment{}).sections)
            require(file.find(section.contents) != file.npos, "a section lies within the file");
    }

    StringUtils::PackageVersion version{};
    FenwoUtils::FileUtils::GetDynamicLibraryVersion(sandbox().write("library", input), version);
}
