#include <gmock/gmock.h>

#include "ui/ShortCutKeyCommand.h"

namespace {

constexpr std::uint64_t kCommand = 1 << 20;
constexpr std::uint64_t kOption = 1 << 19;
constexpr std::uint64_t kControl = 1 << 18;
constexpr std::uint64_t kShift = 1 << 17;

TEST(ShortCutKeyCommand, ReadsModifiersAndOneKeyAndIgnoresTheRest) {
    const std::tuple<const char*, std::uint64_t, const char*> cases[] = {
        {"cmd+shift+x", kCommand | kShift, "x"},
        {"Command+Option+I", kCommand | kOption, "I"},
        {"command+option+control+Shift+1", kCommand | kOption | kControl | kShift, "1"},
        {"Cmd+Alt+Ctrl+Space", kCommand | kOption | kControl, " "},
        {"alt+Control+,", kOption | kControl, ","},
        {"ctrl+space", kControl, " "},
        {" \t\v\fcmd+x\r\n", kCommand, "x"},
        {"a+cmd+cmd+b+F5", kCommand, "b"},
        {"CMD+SPACE+x", 0, "x"},
        {"cmd++", kCommand, ""},
        {"cmd+é", kCommand, ""},
        {"cmd + x", 0, ""},
        {" ", 0, ""},
        {"", 0, ""},
    };
    for (const auto& [text, modifiers, key] : cases) {
        const ShortCutKeyCommand command(text);
        EXPECT_EQ(command.modifierFlags, modifiers) << text;
        EXPECT_EQ(command.key, key) << text;
    }
}

TEST(ShortCutKeyCommand, EqualsTheSameKeyWithTheSameModifiers) {
    const ShortCutKeyCommand command("cmd+shift+x");
    EXPECT_TRUE(command.equals(ShortCutKeyCommand("x+Shift+Command")));
    EXPECT_FALSE(command.equals(ShortCutKeyCommand("cmd+shift+X")));
    EXPECT_FALSE(command.equals(ShortCutKeyCommand("cmd+x")));
}

TEST(ShortCutKeyCommand, SplitAppendsEveryPartOfTheTrimmedText) {
    std::vector<std::string> parts;
    ShortCutKeyCommand::split(" a+-b c- ", "+-", parts);
    ShortCutKeyCommand::split("", "+", parts);
    EXPECT_THAT(parts, testing::ElementsAre("a", "", "b c", "", ""));
}

}  // namespace
