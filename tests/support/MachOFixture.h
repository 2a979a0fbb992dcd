// Makes the bytes of small Mach-O files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/MachO.h"

namespace support {

// A 64-bit image with two load commands: one that is no segment (type 0x1B), then a segment with two sections, of
// which the second is the one described here. Its contents are the image's last bytes.
struct MachOImage {
    std::uint32_t cpuType = platform::macho::kCpuArm64;
    std::string contents;
    std::string segment = "__TEXT";
    std::string section = "__info_plist";
    std::uint32_t magic = platform::macho::kMagic64;
};

std::string thinMachO(const MachOImage& image);
std::string fatMachO(const std::vector<MachOImage>& images);

}  // namespace support
