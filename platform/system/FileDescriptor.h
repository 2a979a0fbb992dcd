// Owns one file descriptor and closes it. A negative number is no descriptor.
#pragma once

#include <string>
#include <utility>

#include <unistd.h>

namespace platform {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~FileDescriptor() { reset(); }

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

    void reset(int descriptor = -1) {
        if (const int previous = std::exchange(descriptor_, descriptor); previous >= 0)
            ::close(previous);
    }

private:
    int descriptor_;
};

// A name that opens the very file that a descriptor holds, whatever has become of its path since, for what can only
// open files by name.
inline std::string descriptorPath(const FileDescriptor& file) {
    return "/proc/self/fd/" + std::to_string(file.get());
}

}  // namespace platform
