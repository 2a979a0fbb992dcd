#include "tests/support/MachOFixture.h"

#include <initializer_list>

namespace support {
namespace {

constexpr std::uint32_t kUuidCommand = 0x1B;
constexpr std::size_t kUuidCommandSize = 24;
constexpr std::size_t kSegmentCommandSize = 72 + 2 * 80;
constexpr std::size_t kContentsOffset = 32 + kUuidCommandSize + kSegmentCommandSize;

enum class Order { kLittle, kBig };

// Four bytes for each number.
std::string words(std::initializer_list<std::size_t> numbers, Order order = Order::kLittle) {
    std::string bytes;
    for (const std::size_t number : numbers) {
        for (const int shift : {0, 8, 16, 24})
            bytes += static_cast<char>(number >> (order == Order::kLittle ? shift : 24 - shift));
    }
    return bytes;
}

std::string padded(std::string bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::string sectionRecord(const std::string& name, const std::string& segment, std::size_t size) {
    return padded(padded(name, 16) + padded(segment, 16) + words({0, 0, size, 0, kContentsOffset}), 80);
}

}  // namespace

std::string thinMachO(const MachOImage& image) {
    return words({image.magic, image.cpuType, 0, 6, 2, kUuidCommandSize + kSegmentCommandSize, 0, 0}) +
           padded(words({kUuidCommand, kUuidCommandSize}), kUuidCommandSize) +
           padded(words({platform::macho::kSegment64, kSegmentCommandSize}) + padded(image.segment, 16), 64) +
           words({2, 0}) + sectionRecord("__text", image.segment, 0) +
           sectionRecord(image.section, image.segment, image.contents.size()) + image.contents;
}

std::string fatMachO(const std::vector<MachOImage>& images) {
    std::string header = words({platform::macho::kFatMagic, images.size()}, Order::kBig);
    const std::size_t firstOffset = header.size() + 20 * images.size();
    std::string slices;
    for (const MachOImage& image : images) {
        const std::string slice = thinMachO(image);
        header += words({image.cpuType, 0, firstOffset + slices.size(), slice.size(), 0}, Order::kBig);
        slices += slice;
    }
    return header + slices;
}

}  // namespace support
