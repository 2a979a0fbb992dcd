/*
 * Unpacks the input and requires that a failed attempt leaves the text empty.
 */
#include "tests/fuzz/Target.h"
#include "utils/strings/StringUtils.h"

void fuzz(const std::string& input) {
    std::string text;
    require(StringUtils::GunzipString(input, text) || text.empty(), "a failure gives no text");
}
