/*
 * Saves the input as an image and requires the data extracted from it to occur in the input, which
 * an empty result also does.
 */
#include "tests/fuzz/Target.h"
#include "utils/files/FileUtils.h"

void fuzz(const std::string& input) {
    std::string xml;
    FenwoUtils::FileUtils::GetEmbeddedDataFromDMG(sandbox().write("image", input), xml);
    require(input.find(xml) != input.npos, "the data comes from the image");
}
