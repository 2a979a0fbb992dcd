#include "utils/locale/LocalizationUtils.h"

#include <algorithm>

#include "platform/system/Locale.h"
#include "utils/strings/StringUtils.h"

namespace FenwoUtils {
namespace {

// Each of these also serves its bare language.
constexpr const char* kMainLocales[] = {
    "cs_CZ", "da_DK", "de_DE", "el_GR", "en_US", "es_ES", "fi_FI", "fr_FR", "hu_HU", "it_IT", "ja_JP",
    "ko_KR", "nb_NO", "nl_NL", "pl_PL", "pt_BR", "ro_RO", "ru_RU", "sv_SE", "tr_TR", "uk_UA", "zh_CN",
};
// These get no entry for the bare language, so "en" leads to "en_US" and not to "en_GB".
constexpr const char* kRegionalLocales[] = {"en_GB", "es_LA", "es_MX", "es_NA", "fr_CA", "zh_TW"};

// sizeof counts the closing null as well, hence the minus one: 7 here and 5 below.
constexpr std::size_t kLanguageAndScriptLength = sizeof "zh-Hant" - 1;
constexpr std::size_t kLanguageAndRegionLength = sizeof "en-US" - 1;

std::map<std::string, std::string> makeConversionTable() {
    std::map<std::string, std::string> table = {
        {"zh-Hans", "zh_CN"}, {"zh-Hant", "zh_TW"}, {"zh-hk", "zh_TW"}, {"zh_HK", "zh_TW"}};
    // Three keys lead to each locale: for "pt_BR" they are "pt_BR", "pt_br" and "pt-br".
    const auto addSpellings = [&](const std::string& id) {
        std::string spelling = StringUtils::ToLower(id);
        table[id] = id;
        table[spelling] = id;
        std::ranges::replace(spelling, '_', '-');
        table[spelling] = id;
    };
    std::ranges::for_each(kMainLocales, addSpellings);
    std::ranges::for_each(kRegionalLocales, addSpellings);
    for (const std::string id : kMainLocales)
        table[id.substr(0, id.find('_'))] = id;
    return table;
}

// Arabic and Hebrew have no translation of their own: their readers get the second language of their region.
bool findStandInLocale(const std::string& tag, std::string& locale) {
    const std::string language = StringUtils::ToLower(tag);
    if (language == "ar") {
        const std::string current = StringUtils::ToLower(platform::currentLocaleIdentifier());
        locale = current == "ar_dz" || current == "ar_tn" || current == "ar_ma" ? "fr_MA" : "en_AE";
        return true;
    }
    if (language == "he") {
        locale = "en_IL";
        return true;
    }
    return false;
}

}  // namespace

bool LocalizationUtils::GetOSLocale(std::string& locale) {
    // With "is-IS" before "da-DK", the first has no entry in any form, not even as "is", so the
    // second decides and gives "da_DK".
    for (const std::string& tag : platform::preferredLanguages()) {
        if (findStandInLocale(tag, locale) || Convert1766ToKavrinLanguage(tag, locale))
            return true;
    }
    if (locale.empty())
        locale = "en_US";
    return true;
}

bool LocalizationUtils::Convert1766ToKavrinLanguage(const std::string& tag, std::string& localeId) {
    const std::string withScript = tag.substr(0, kLanguageAndScriptLength);
    const std::string withRegion = tag.substr(0, kLanguageAndRegionLength);
    const std::string lowered = StringUtils::ToLower(withRegion);
    // Cuts at the first hyphen or, without one, at the first underscore. With neither, find gives
    // npos and the whole text is the language.
    const std::string language = lowered.substr(0, lowered.find(lowered.find('-') == lowered.npos ? '_' : '-'));

    const auto& table = GetKavrinLanguageConversionTable();
    // The order matters, longest form first: "zh-Hant-HK" is found as "zh-Hant" and gives "zh_TW",
    // while its bare "zh" would give "zh_CN". "en-AU" is found only in the last form, "en", and
    // gives "en_US".
    for (const std::string& spelling : {tag, withScript, withRegion, lowered, language}) {
        if (const auto entry = table.find(spelling); entry != table.end()) {
            localeId = entry->second;
            return true;
        }
    }
    return false;
}

const std::map<std::string, std::string>& LocalizationUtils::GetKavrinLanguageConversionTable() {
    // Built on the first call, which the language makes safe across threads, and kept until the
    // program ends, so callers may hold on to the reference.
    static const std::map<std::string, std::string> table = makeConversionTable();
    return table;
}

}  // namespace FenwoUtils
