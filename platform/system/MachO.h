// Reads the headers of thin and fat Mach-O files from bytes that may be truncated or hostile. Whatever does not lie
// wholly within the bytes is left out. Results point into the bytes given and live no longer than they do.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::macho {

inline constexpr std::uint32_t kMagic32 = 0xFEEDFACE;
inline constexpr std::uint32_t kMagic64 = 0xFEEDFACF;
inline constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
inline constexpr std::uint32_t kSegment64 = 0x19;

inline constexpr std::uint32_t kCpuI386 = 0x00000007;
inline constexpr std::uint32_t kCpuX86_64 = 0x01000007;
inline constexpr std::uint32_t kCpuArm64 = 0x0100000C;

struct Section {
    std::string_view name;
    std::string_view contents;  // Empty when they lie outside the image.
};

struct Segment {
    std::string_view name;
    std::uint32_t declaredSections = 0;
    std::vector<Section> sections;
};

struct LoadCommand {
    std::uint32_t type = 0;
    std::optional<Segment> segment;  // For kSegment64.
};

// The first four bytes as a little-endian number; 0 when there are fewer.
std::uint32_t magicOf(std::string_view image);

// Whether the file begins with the fat magic, in either byte order.
bool isFat(std::string_view file);

// The processor type of each image in the file's order. The file's first page is enough.
std::vector<std::uint32_t> cpuTypes(std::string_view file);

// A fat file from the start of its first image on; empty when it has none.
std::string_view firstSlice(std::string_view fatFile);

// The load commands of a 64-bit image up to the first damaged one; none for anything else.
std::vector<LoadCommand> loadCommands(std::string_view image);

}  // namespace platform::macho
