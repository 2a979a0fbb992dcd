// Draws every picture of the bundle into the folder that it is given.
#include <filesystem>
#include <iostream>
#include <string>

#include "resources/Loader.h"
#include "resources/Png.h"
#include "resources/StatusIcons.h"

namespace artwork {
namespace {

namespace fs = std::filesystem;

// Frame 1 shows time 0 and frame 149 shows 148/149, about 0.993. Time 1 is left out, since it
// looks the same as 0 and would make the loop pause for a frame.
constexpr int kLoaderFrames = 149;
constexpr Colour kInkOnLight = rgb(0x262A33);
constexpr Colour kInkOnDark = rgb(0xF2F4F8);

// For the icon "sync" this writes sync.png, lumivo_sync.png and lumivo_sync_dark.png. The suffix
// tells the panel's shade and not the ink's, so the _dark picture has the light ink.
void writeStatusIcons(const fs::path& folder) {
    fs::create_directories(folder);
    for (const StatusIcon& icon : statusIcons()) {
        writePng(drawInColour(icon), folder / (icon.name + ".png"));
        writePng(drawInOneInk(icon, kInkOnLight), folder / ("lumivo_" + icon.name + ".png"));
        writePng(drawInOneInk(icon, kInkOnDark), folder / ("lumivo_" + icon.name + "_dark.png"));
    }
}

void writeLoader(const fs::path& folder) {
    fs::create_directories(folder);
    for (int frame = 1; frame <= kLoaderFrames; ++frame) {
        const double time = (frame - 1.0) / kLoaderFrames;
        writePng(drawLoaderFrame(time, 1), folder / (std::to_string(frame) + ".png"));
        writePng(drawLoaderFrame(time, 2), folder / (std::to_string(frame) + "@2x.png"));
    }
}

}  // namespace
}  // namespace artwork

// Exits with 2 for a wrong number of arguments, 1 when an exception stops the drawing or writing,
// and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: hovi_draw_artwork FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        artwork::writeStatusIcons(folder);
        artwork::writeLoader(folder / "HoviLoader");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "hovi_draw_artwork: " << error.what() << '\n';
        return 1;
    }
}
