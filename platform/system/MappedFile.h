// A file's bytes, mapped read-only for as long as the object lives, so that only the pages looked at are read.
// The file must not shrink meanwhile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class MappedFile {
public:
    enum class Step { kOpen, kMeasure, kMap };

    explicit MappedFile(const std::string& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // An empty file cannot be mapped.
    std::optional<Step> failedStep() const { return failedStep_; }
    std::string_view bytes() const { return {static_cast<const char*>(address_), size_}; }

private:
    void* address_ = nullptr;
    std::size_t size_ = 0;
    std::optional<Step> failedStep_;
};

}  // namespace platform
