/*
 * Checks how parseDictionary() turns JSON into texts and how ApplicationContext chooses among
 * translation files. The parser tests compare the verdict and the entries separately, since a
 * failed parse keeps what it had read. The last test changes its own bundle, so it first copies
 * the program into a sandbox and runs itself there as a child process.
 */
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "container/ApplicationContext.h"
#include "container/Dictionary.h"
#include "platform/system/Bundle.h"
#include "platform/system/Process.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/SmallStack.h"

namespace fs = std::filesystem;

namespace {

TEST(Dictionary, TakesTheTextsOfAnObjectInDocumentOrder) {
    // Keys that differ only in the case of ASCII letters share one entry and the last value wins,
    // while "É" and "é" stay apart. Numbers keep their spelling, as in 1.50. Lists, objects and
    // unnamed values are skipped without failing the parse, but an empty object is invalid.
    const struct {
        std::string json;
        bool valid;
        Dictionary texts;
    } cases[] = {
        {R"({"key": "1", "KEY": "2", "Key": "3", "É": "4", "é": "5"})", true, {{"key", "3"}, {"É", "4"}, {"é", "5"}}},
        {R"({"n": null, "t": true, "i": -7, "r": 1.50, "u": "\u20ac\n"})",
         true,
         {{"n", ""}, {"t", "true"}, {"i", "-7"}, {"r", "1.50"}, {"u", "€\n"}}},
        {"// }\n{ /* a */ \"a\" /* b */ : \"//x\" // c\n, \"b\": 2 /* d */ }", true, {{"a", "//x"}, {"b", "2"}}},
        {R"({"list": ["}"], "object": {"inner": "1"}, "": "unnamed", "a": "1"})", true, {{"a", "1"}}},
        {R"({"a": "1", "b": "2" "c": "3"})", false, {{"a", "1"}, {"b", "2"}}},
        {R"({"a": "1", "deep": )" + std::string(5000, '['), false, {{"a", "1"}}},
        {R"({"a": "1", 2: "3"})", false, {{"a", "1"}}},
        {R"(["a", "b"])", false, {}},
        {R"("a")", false, {}},
        {"{}", false, {}},
        {"", false, {}},
    };
    for (const auto& [json, valid, texts] : cases) {
        SCOPED_TRACE(json.substr(0, 80));
        Dictionary dictionary;
        EXPECT_EQ(parseDictionary(json, dictionary), valid);
        EXPECT_EQ(dictionary, texts);
    }
}

TEST(Dictionary, RefusesNestingThatASmallStackCannotHold) {
    // The brackets are balanced, so depth alone can be the reason for refusal. The limit lies
    // somewhere between the 60 levels accepted below and 999.
    for (const int depth : {999, 100'000}) {
        const std::string json = R"({"a": "1", "deep": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
        Dictionary dictionary;
        bool parsed = true;
        support::runOnASmallStack([&] { parsed = parseDictionary(json, dictionary); });
        EXPECT_FALSE(parsed) << depth;
        EXPECT_EQ(dictionary, (Dictionary{{"a", "1"}}));
    }
    Dictionary dictionary;
    support::runOnASmallStack([&] {
        EXPECT_TRUE(parseDictionary(R"({"a": )" + std::string(60, '[') + std::string(60, ']') + "}", dictionary));
    });
}

// The main bundle is the one around the running program, so the test runs itself again from a bundle that it may
// change.
TEST(Dictionary, ComesFromTheUsersLanguageOrElseFromEnglish) {
    const fs::path bundle = platform::Bundle::main().path();
    // True only in the outer run; the child finds itself in Scratch.app and goes on to the real
    // test.
    if (bundle.filename() != "Scratch.app") {
        const support::Sandbox sandbox;
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        const platform::Command again{
            .program = sandbox.copyProgram("/proc/self/exe", "Scratch.app/Contents/Linux/tests"),
            .arguments = {"--gtest_filter=Dictionary." + test},
            .output = platform::Output::kCaptureWithErrors,
        };
        const auto outcome = platform::Child(again, platform::Child::Mode::kAwaited).wait();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->status, 0) << outcome->output;
        // A filter that matches no test can also end with status 0, so the output must show that
        // one ran.
        EXPECT_THAT(outcome->output, testing::HasSubstr("[  PASSED  ] 1 test"));
        return;
    }

    // The order matters, because files stay in the folder from round to round. French alone is not
    // used, English serves until German exists, and a damaged or empty German file does not bring
    // English back.
    const struct {
        const char* file;
        const char* json;
        const char* title;
        std::vector<std::string> errors;
    } additions[] = {
        {"fr_FR.json", R"({"title": "fr"})", "", {"Inside getDictionaryJsonString. Dictionary not found"}},
        {"en_US.json", R"({"title": "en"})", "en", {}},
        {"de_DE.json", R"({"title": "de"})", "de", {}},
        {"de_DE.json", R"({"title": "cut", )", "cut", {"Inside populateDictionaryMap. Invalid dictionary Json"}},
        {"de_DE.json", "", "", {"Inside populateDictionaryMap. Invalid dictionary Json"}},
    };
    support::ModuleRig rig;
    rig.sandbox.setEnvironment("LANGUAGE", "de_DE");
    const fs::path folder = bundle / "Contents/Resources/translations";
    fs::create_directories(folder);
    for (const auto& [file, json, title, errors] : additions) {
        SCOPED_TRACE(json);
        std::ofstream(folder / file) << json;
        // Leaves only this round's errors to compare.
        rig.host.log.clear();
        rig.initializeModule();
        EXPECT_EQ(ApplicationContext::GetInstance()->getDictionaryString("title"), title);
        EXPECT_EQ(ApplicationContext::GetInstance()->getDictionaryString("Title"), "");
        EXPECT_EQ(rig.host.log.texts(50), errors);
        rig.finalizeModule();
    }
}

}  // namespace
