/*
 * Decodes Mach-O headers at fixed offsets through views, copying no file bytes. littleEndian,
 * nameAt and records take their bytes through range, which gives an empty view for what does not
 * fit, so a missing number reads as 0 and a missing name as empty. Fat tables are read big-endian
 * and thin images little-endian. loadCommands walks an image's commands and hands 64-bit segments
 * to readSegment for their sections.
 */
#include "platform/system/MachO.h"

namespace platform::macho {
namespace {

// The size of each record, and the offsets of the fields that are read from it.
struct FatHeader {
    static constexpr std::size_t kSize = 8, kCount = 4;
};
struct FatEntry {
    static constexpr std::size_t kSize = 20, kCpuType = 0, kOffset = 8;
};
struct Header {
    static constexpr std::size_t kSize = 32, kCpuType = 4, kCommandCount = 16;
};
struct CommandHeader {
    static constexpr std::size_t kSize = 8, kType = 0, kLength = 4;
};
struct SegmentCommand {
    static constexpr std::size_t kSize = 72, kName = 8, kSectionCount = 64;
};
struct SectionRecord {
    static constexpr std::size_t kSize = 80, kName = 0, kLength = 40, kOffset = 48;
};
constexpr std::size_t kNameSize = 16;

// Every read goes through here: all the bytes asked for, or none.
std::string_view range(std::string_view bytes, std::uint64_t offset, std::uint64_t size) {
    // The offset is compared first, so the subtraction can't wrap. The sum offset + size is never
    // formed, as it could overflow with a 64-bit size taken from the file.
    return offset <= bytes.size() && size <= bytes.size() - offset ? bytes.substr(offset, size) : std::string_view();
}

template <class Number = std::uint32_t>
Number littleEndian(std::string_view bytes, std::size_t offset) {
    Number number = 0;
    int shift = 0;
    for (const unsigned char byte : range(bytes, offset, sizeof number)) {
        // Widened before the shift, which reaches 56 for a 64-bit number. The bytes CE FA ED FE
        // give 0xFEEDFACE.
        number |= Number{byte} << shift;
        shift += 8;
    }
    return number;
}

std::uint32_t bigEndian(std::string_view bytes, std::size_t offset) {
    return __builtin_bswap32(littleEndian(bytes, offset));
}

std::string_view nameAt(std::string_view record, std::size_t offset) {
    const std::string_view field = range(record, offset, kNameSize);
    // A name that fills all 16 bytes has no zero; find then gives npos and the whole field is
    // kept.
    return field.substr(0, field.find('\0'));
}

// As many of `count` records from `offset` on as the bytes hold.
std::vector<std::string_view> records(std::string_view bytes, std::size_t offset, std::size_t size,
                                      std::uint32_t count) {
    std::vector<std::string_view> found;
    // A huge count does no harm: the loop ends at the first record that does not fit.
    for (; found.size() < count && !range(bytes, offset, size).empty(); offset += size)
        found.push_back(range(bytes, offset, size));
    return found;
}

std::vector<std::string_view> fatEntries(std::string_view file) {
    return records(file, FatHeader::kSize, FatEntry::kSize, isFat(file) ? bigEndian(file, FatHeader::kCount) : 0);
}

Segment readSegment(std::string_view command, std::string_view image) {
    // declaredSections keeps the number that the command claims, so it may exceed sections.size():
    // a command of 152 bytes that claims 3 has room for 72 + 80 and yields 1.
    Segment segment{.name = nameAt(command, SegmentCommand::kName),
                    .declaredSections = littleEndian(command, SegmentCommand::kSectionCount)};
    for (const std::string_view record :
         records(command, SegmentCommand::kSize, SectionRecord::kSize, segment.declaredSections)) {
        const std::uint64_t length = littleEndian<std::uint64_t>(record, SectionRecord::kLength);
        segment.sections.push_back({.name = nameAt(record, SectionRecord::kName),
                                    .contents = range(image, littleEndian(record, SectionRecord::kOffset), length)});
    }
    return segment;
}

}  // namespace

std::uint32_t magicOf(std::string_view image) {
    return littleEndian(image, 0);
}

bool isFat(std::string_view file) {
    return bigEndian(file, 0) == kFatMagic || littleEndian(file, 0) == kFatMagic;
}

std::vector<std::uint32_t> cpuTypes(std::string_view file) {
    if ((magicOf(file) == kMagic32 || magicOf(file) == kMagic64) && file.size() >= Header::kSize)
        return {littleEndian(file, Header::kCpuType)};
    std::vector<std::uint32_t> types;
    for (const std::string_view entry : fatEntries(file))
        types.push_back(bigEndian(entry, FatEntry::kCpuType));
    return types;
}

std::string_view firstSlice(std::string_view fatFile) {
    // Cut to 28 bytes, the header and one entry, so that a long table is not collected just for
    // its first image.
    const std::vector<std::string_view> entries = fatEntries(range(fatFile, 0, FatHeader::kSize + FatEntry::kSize));
    if (entries.empty())
        return {};
    const std::uint32_t offset = bigEndian(entries.front(), FatEntry::kOffset);
    return offset < fatFile.size() ? fatFile.substr(offset) : std::string_view();
}

std::vector<LoadCommand> loadCommands(std::string_view image) {
    std::vector<LoadCommand> commands;
    const std::uint32_t count = magicOf(image) == kMagic64 ? littleEndian(image, Header::kCommandCount) : 0;
    for (std::size_t offset = Header::kSize; commands.size() < count;) {
        const std::string_view bytes = range(image, offset, littleEndian(image, offset + CommandHeader::kLength));
        // Also ends the walk at a length below 8, so each further round moves on by at least 8
        // bytes; a length of 0 would otherwise repeat the same offset until count is reached.
        if (bytes.size() < CommandHeader::kSize)
            break;
        LoadCommand& command = commands.emplace_back(LoadCommand{.type = littleEndian(bytes, CommandHeader::kType)});
        if (command.type == kSegment64 && bytes.size() >= SegmentCommand::kSize)
            command.segment = readSegment(bytes, image);
        offset += bytes.size();
    }
    return commands;
}

}  // namespace platform::macho
