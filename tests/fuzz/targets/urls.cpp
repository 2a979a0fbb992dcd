/*
 * Runs the input through the URL helpers and the token masking, mostly to see that they survive
 * it, then checks that URL encoding can be undone.
 */
#include "applet/PrefsManagerWrapper.h"
#include "tests/fuzz/Target.h"
#include "utils/logging/MaskTokens.h"
#include "utils/strings/StringUtils.h"
#include "utils/strings/URLUtils.h"

using FenwoUtils::URLUtils;

void fuzz(const std::string& input) {
    std::map<std::string, std::string> parameters;
    StringUtils::GetURLQueryParamsList(input, parameters);
    URLUtils::parseURLArguments(input, "hovi://", parameters);
    URLUtils::addQueryParamsToUrl(input, {{"a", "1"}});
    PrefsManagerWrapper::getHostNameWithPortFromURL(input);
    fenwo::maskTokens(input);

    std::string text = input;
    StringUtils::GetURLDecodedString(text);
    // Decoding works on the text in place, so it starts afresh here.
    text = input;
    if (StringUtils::GetURLEncodedString(text))
        require(StringUtils::GetURLDecodedString(text) && text == input, "decoding undoes encoding");
}
