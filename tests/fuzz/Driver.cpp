/*
 * Hands inputs to a target's fuzz(), either one by one from libFuzzer or from each file in the
 * folder given as the only argument.
 */
#include <cstdint>
#include <filesystem>

#include "tests/fuzz/Target.h"

#ifdef HOVI_LIBFUZZER

extern "C" [[gnu::visibility("default")]] int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fuzz(std::string(bytes, bytes + size));
    return 0;
}

#else

int main(int argc, char** argv) {
    require(argc == 2 && !std::filesystem::is_empty(argv[1]), "the argument is a folder of inputs");
    for (const auto& file : std::filesystem::directory_iterator(argv[1])) {
        // Printed before the run, so after an abort the last name is the culprit.
        std::fprintf(stderr, "%s\n", file.path().c_str());
        fuzz(support::readFile(file.path()));
    }
}

#endif
