/*
 * Language tags become supported locales in two stages. A single tag is looked up in the
 * conversion table and shortened until it matches; the system's locale is then chosen from the
 * preferences in the environment. Both leave the caller's value alone when nothing matches, but
 * only the single conversion reports that as failure.
 */
#include <set>

#include <gtest/gtest.h>

#include "tests/support/Sandbox.h"
#include "utils/locale/LocalizationUtils.h"

namespace {

using FenwoUtils::LocalizationUtils;

TEST(LocalizationUtils, KnowsEverySpellingOfEveryLocale) {
    const auto& table = LocalizationUtils::GetKavrinLanguageConversionTable();
    std::set<std::string> locales;
    for (const auto& [spelling, locale] : table)
        locales.insert(locale);
    // The set drops repeats, so 110 spellings lead to 28 locales. A change to the table has to
    // change these numbers too.
    EXPECT_EQ(table.size(), 110u);
    EXPECT_EQ(locales.size(), 28u);
}

TEST(LocalizationUtils, ShortensATagUntilItIsKnown) {
    // Whole parts are cut from the end: "en-GB-oxendict" becomes en-GB and matches, "en-AU" falls
    // back to en. "fil-PH" ends at fil and is not cut down to fi.
    const std::pair<std::string, std::string> cases[] = {
        {"de", "de_DE"},         {"DE", "de_DE"},         {"de-AT", "de_DE"}, {"de_AT", "de_DE"},
        {"en-GB", "en_GB"},      {"en-AU", "en_US"},      {"pt-PT", "pt_BR"}, {"en-GB-oxendict", "en_GB"},
        {"zh-Hans-CN", "zh_CN"}, {"zh-Hant-HK", "zh_TW"}, {"zh-HK", "zh_TW"}, {"es-419", "es_ES"},
        {"sw", "untouched"},     {"x_", "untouched"},     {"", "untouched"},  {"fil-PH", "untouched"},
    };
    for (const auto& [tag, expected] : cases) {
        std::string locale = "untouched";
        EXPECT_EQ(LocalizationUtils::Convert1766ToKavrinLanguage(tag, locale), expected != "untouched") << tag;
        EXPECT_EQ(locale, expected) << tag;
    }
}

TEST(LocalizationUtils, ServesTheFirstPreferredLanguageThatItCan) {
    // LANGUAGE goes before LC_ALL, LC_MESSAGES and LANG, in that order; an empty variable is
    // passed over, but C ends the search with en_US. A bare "ar" takes its region from LANG: ar_TN
    // leads to fr_MA, en_US to en_AE.
    const struct {
        std::map<std::string, std::string> environment;
        std::string expected;
        // What the caller's string holds beforehand; it survives when LANGUAGE names only unknown
        // languages and nothing else is set.
        std::string before;
    } cases[] = {
        {{}, "en_US"},
        {{{"LANG", "de_AT.UTF-8@euro"}}, "de_DE"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "en_GB"}, {"LC_ALL", ""}}, "en_GB"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "en_GB"}, {"LC_ALL", "C"}}, "en_US"},
        {{{"LANGUAGE", "sw::zh_TW"}, {"LC_ALL", "de_DE"}}, "zh_TW"},
        {{{"LANGUAGE", "sw"}, {"LANG", "ja_JP.UTF-8"}}, "ja_JP"},
        {{{"LANGUAGE", "sw:xx"}}, "it_IT", "it_IT"},
        {{{"LANGUAGE", "AR:en"}, {"LANG", "en_US.UTF-8"}}, "en_AE"},
        {{{"LANGUAGE", "ar:en"}, {"LANG", "ar_TN.UTF-8"}}, "fr_MA"},
        {{{"LANG", "ar_MA.UTF-8"}}, "fr_MA"},
        {{{"LANG", "ar_SA.UTF-8"}}, "en_AE"},
        {{{"LANGUAGE", "he"}}, "en_IL"},
        {{{"LANG", "he_IL.UTF-8"}}, "en_IL"},
        {{{"LANGUAGE", "he_IL:fr_CA"}}, "fr_CA"},
    };
    for (const auto& [environment, expected, before] : cases) {
        // A new sandbox for each row keeps one row's variables out of the next.
        support::Sandbox sandbox;
        for (const auto& [name, value] : environment)
            sandbox.setEnvironment(name, value);
        std::string locale = before;
        EXPECT_TRUE(LocalizationUtils::GetOSLocale(locale));
        EXPECT_EQ(locale, expected) << testing::PrintToString(environment);
    }
}

}  // namespace
