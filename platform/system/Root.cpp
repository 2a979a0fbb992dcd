#include "platform/system/Root.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// Absolute and without a final slash, so "" is the machine's own root.
std::string rootPrefix() {
    const char* configured = secure_getenv("HOVI_ROOT");
    if (!configured || !*configured)
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(configured, error);
    std::string root = error ? configured : absolute.lexically_normal().string();
    while (root.ends_with('/'))
        root.pop_back();
    return root;
}

}  // namespace

bool isSandboxed() {
    return !rootPrefix().empty();
}

std::string belowRoot(std::string_view absolutePath) {
    return rootPrefix().append(absolutePath);
}

}  // namespace platform
