/*
 * Turns a canvas into a PNG picture and writes it to a file. The pixels become rows of bytes, the
 * rows are compressed, and each part is wrapped as a chunk with its length and checksum. The order
 * in the file is signature, header, pixels, end.
 */
#include "resources/Png.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include <zlib.h>

namespace artwork {
namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr char kBitsPerChannel = 8;
constexpr char kColourWithOpacity = 6;
constexpr char kUnfilteredRow = 0;

const Bytef* bytesOf(const std::string& text) {
    return reinterpret_cast<const Bytef*>(text.data());
}

std::string bigEndian(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The length counts the data alone, while the checksum covers the type as well. IEND has a length
// of 0 but still a checksum, that of its four letters.
std::string chunk(const char* type, const std::string& data) {
    const std::string body = type + data;
    return bigEndian(data.size()) + body + bigEndian(crc32_z(0, bytesOf(body), body.size()));
}

std::string rowsOf(const Canvas& canvas) {
    std::string rows;
    for (int y = 0; y < canvas.height(); ++y) {
        // PNG wants a filter byte ahead of the pixels of a row, so a row of 64 pixels takes 1 + 64
        // * 4 = 257 bytes.
        rows += kUnfilteredRow;
        for (int x = 0; x < canvas.width(); ++x) {
            const Colour& pixel = canvas.pixel(x, y);
            // The parts must lie between 0 and 1 to fit a byte: an opacity of 0.2 becomes 51.
            for (const double part : {pixel.red, pixel.green, pixel.blue, pixel.opacity})
                rows += static_cast<char>(std::lround(part * 255));
        }
    }
    return rows;
}

std::string deflated(const std::string& data) {
    // Starts as an upper bound; compress() replaces it with the true length, to which the string
    // is then cut.
    uLongf size = compressBound(data.size());
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, bytesOf(data), data.size()) != Z_OK)
        throw std::runtime_error("cannot compress a picture");
    packed.resize(size);
    return packed;
}

}  // namespace

void writePng(const Canvas& canvas, const std::filesystem::path& path) {
    // The three zeros choose the only compression and filter methods there are, and no interlacing.
    const std::string format{kBitsPerChannel, kColourWithOpacity, 0, 0, 0};

    std::ofstream file(path, std::ios::binary);
    file << kSignature << chunk("IHDR", bigEndian(canvas.width()) + bigEndian(canvas.height()) + format)
         << chunk("IDAT", deflated(rowsOf(canvas))) << chunk("IEND", "");
    // A stream that failed to open stays failed, so this check covers opening as well as writing.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace artwork
