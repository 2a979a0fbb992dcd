/*
 * Opens, measures and maps a file in the constructor, recording the step that failed, if one did;
 * the mapping does not need the descriptor to stay open.
 */
#include "platform/system/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/system/FileDescriptor.h"

namespace platform {

MappedFile::MappedFile(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) {
        failedStep_ = file ? Step::kMeasure : Step::kOpen;
        return;
    }
    void* const address = mmap(nullptr, status.st_size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED) {
        failedStep_ = Step::kMap;
        return;
    }
    // Set only after success, so the destructor never unmaps MAP_FAILED.
    address_ = address;
    size_ = status.st_size;
}

MappedFile::~MappedFile() {
    if (address_)
        munmap(address_, size_);
}

}  // namespace platform
