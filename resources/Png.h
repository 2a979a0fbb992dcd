#pragma once

#include <filesystem>

#include "resources/Canvas.h"

namespace artwork {

// Eight bits each of red, green, blue and opacity. Throws when the file cannot be written.
void writePng(const Canvas& canvas, const std::filesystem::path& path);

}  // namespace artwork
