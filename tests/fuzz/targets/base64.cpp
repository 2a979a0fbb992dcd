/*
 * Decodes the raw input and converts it as a GUID merely to see that both survive it, then
 * requires that decoding its encoded form restores it.
 */
#include "tests/fuzz/Target.h"
#include "utils/strings/StringUtils.h"

void fuzz(const std::string& input) {
    std::string bytes;
    StringUtils::DecodeBase64Data(input.c_str(), input.size(), bytes);
    std::string guid = input;
    StringUtils::GUIDToBase64(guid);

    std::string encoded;
    std::string decoded;
    StringUtils::EncodeDataInBase64(input.data(), std::ssize(input), encoded);
    StringUtils::DecodeBase64Data(encoded.c_str(), encoded.size(), decoded);
    require(decoded == input, "decoding undoes encoding");
}
