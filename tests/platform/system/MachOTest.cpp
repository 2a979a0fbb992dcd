/*
 * Builds small fat files in memory and reads them back, first whole and then cut short or with
 * fields overwritten, to check that the readers keep to the bytes they are given.
 */
#include <gmock/gmock.h>

#include "platform/system/MachO.h"
#include "tests/support/MachOFixture.h"

namespace platform::macho {
namespace {

using testing::ElementsAre;

TEST(MachO, ReadsTheFirstSliceOfAFatFile) {
    const std::string file = support::fatMachO({{kCpuX86_64, "first"}, {kCpuArm64, "second"}});
    EXPECT_THAT(cpuTypes(file), ElementsAre(kCpuX86_64, kCpuArm64));
    EXPECT_THAT(cpuTypes(firstSlice(file)), ElementsAre(kCpuX86_64));

    const std::vector<LoadCommand> commands = loadCommands(firstSlice(file));
    ASSERT_EQ(commands.size(), 2U);
    EXPECT_FALSE(commands[0].segment);
    const Segment& segment = commands[1].segment.value();
    EXPECT_EQ(segment.name, "__TEXT");
    EXPECT_EQ(segment.sections.at(1).name, "__info_plist");
    EXPECT_EQ(segment.sections.at(1).contents, "first");
}

// On a heap block of the exact size, so that the address sanitizer sees any read past the end.
void expectStaysWithin(const std::string& file) {
    const std::vector<char> block(file.begin(), file.end());
    const std::string_view bytes(block.data(), block.size());
    // An entry of the fat header takes 20 bytes and a load command at least 8, so a count field of
    // 0xFFFFFFFF must not be believed beyond what the bytes can hold.
    EXPECT_LE(cpuTypes(bytes).size(), bytes.size() / 20);
    const std::vector<LoadCommand> commands = loadCommands(firstSlice(bytes));
    EXPECT_LE(commands.size(), bytes.size() / 8);
    for (const LoadCommand& command : commands) {
        // The loop binds to a member of the Segment that value_or() returns, which keeps that
        // temporary alive. An empty section is found at position 0 and passes.
        for (const Section& section : command.segment.value_or(Segment()).sections)
            EXPECT_NE(bytes.find(section.contents), bytes.npos);
    }
}

TEST(MachO, SurvivesEveryTruncationAndEveryHostileField) {
    const std::string file = support::fatMachO({{.contents = "contents"}});
    for (std::size_t at = 0; at < file.size(); ++at) {
        SCOPED_TRACE(at);
        expectStaysWithin(file.substr(0, at));
        // Near the end replace() overwrites what is left and appends the rest: four bytes put at
        // the last offset make the file three bytes longer.
        for (const std::string& field : {std::string(4, '\0'), std::string(4, '\xFF'), std::string(8, '\xFF')})
            expectStaysWithin(std::string(file).replace(at, field.size(), field));
    }
}

}  // namespace
}  // namespace platform::macho
