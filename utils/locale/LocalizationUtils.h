// Chooses among the product's locales ("en_US", "zh_TW") from the language tags that the system reports.
#pragma once

#include <map>
#include <string>

namespace FenwoUtils {

class LocalizationUtils {
public:
    LocalizationUtils() = delete;

    // The locale for the first preferred language that the product serves. With none, `locale` keeps what it holds, or
    // becomes "en_US" when that is nothing. Always true.
    static bool GetOSLocale(std::string& locale);

    // Tries ever shorter forms of `tag`, down to its bare language. False leaves `localeId` alone.
    static bool Convert1766ToKavrinLanguage(const std::string& tag, std::string& localeId);

    // Every spelling that is known, with its locale.
    static const std::map<std::string, std::string>& GetKavrinLanguageConversionTable();
};

}  // namespace FenwoUtils
