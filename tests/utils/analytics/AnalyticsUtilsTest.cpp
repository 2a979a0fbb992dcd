#include <filesystem>
#include <future>

#include <gmock/gmock.h>

#include "platform/system/Machine.h"
#include "tests/support/Sandbox.h"
#include "utils/analytics/AnalyticsFramework.h"

namespace FenwoUtils {
namespace {

using testing::MatchesRegex;
using enum AnalyticsUtils::WorkflowIdType;

constexpr char kNewId[] = R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})";

class Analytics : public testing::Test {
protected:
    const std::string folder_ = "Users/tester/Library/Application Support/Kavrin/Fenwo";
    support::Sandbox sandbox_;
};

TEST_F(Analytics, EachIdIsMadeOnceAndOnlyTheInstallersCanBeReset) {
    const std::pair<AnalyticsUtils::WorkflowIdType, const char*> files[] = {{kQuarlWorkflow, "/temp_quarl_wid"},
                                                                            {kInstallerWorkflow, "/temp_ins_quarl_wid"},
                                                                            {kLoggedOutGuid, "/logged_out_guid"}};
    for (const auto& [type, name] : files) {
        EXPECT_TRUE(AnalyticsFramework::removeWorkflowID(type));
        auto rival = std::async(std::launch::async, AnalyticsUtils::GetWorkflowID, type, false);
        const std::string id = AnalyticsUtils::GetWorkflowID(type, false);
        EXPECT_THAT(id, MatchesRegex(kNewId));
        EXPECT_EQ(rival.get(), id);
        EXPECT_EQ(support::readFile(sandbox_.path(folder_ + name)), id);
        EXPECT_EQ(AnalyticsUtils::GetWorkflowID(type, true) != id, type == kInstallerWorkflow) << name;
    }
}

TEST_F(Analytics, AStoredIdIsItsFirst38CharactersAndAShorterOneIsReplaced) {
    const std::string file = sandbox_.write(folder_ + "/temp_quarl_wid", std::string(40, 'x'));
    EXPECT_EQ(AnalyticsUtils::GetWorkflowID(kQuarlWorkflow, false), std::string(38, 'x'));
    sandbox_.write(folder_ + "/temp_quarl_wid", std::string(37, 'x'));
    EXPECT_THAT(AnalyticsUtils::GetWorkflowID(kQuarlWorkflow, false), MatchesRegex(kNewId));
    EXPECT_THAT(support::readFile(file), MatchesRegex(kNewId));
}

// A link in the user's folder would have root send another file's first bytes as the id.
TEST_F(Analytics, AStoredIdIsReadThroughNoLink) {
    const std::string secret = sandbox_.write("private/secret", std::string(40, 's'));
    sandbox_.makeFolder(folder_);
    std::filesystem::create_symlink(secret, sandbox_.path(folder_ + "/temp_quarl_wid"));
    EXPECT_THAT(AnalyticsUtils::GetWorkflowID(kQuarlWorkflow, false), MatchesRegex(kNewId));
    EXPECT_EQ(support::readFile(secret), std::string(40, 's'));
}

TEST_F(Analytics, AnIdThatCannotBeStoredIsGivenAllTheSame) {
    sandbox_.write(folder_, "a file where the folder should be");
    EXPECT_THAT(AnalyticsUtils::GetWorkflowID(kQuarlWorkflow, false), MatchesRegex(kNewId));
    EXPECT_THAT(AnalyticsUtils::GetWorkflowID(AnalyticsUtils::WorkflowIdType{3}, false), MatchesRegex(kNewId));
}

TEST_F(Analytics, TextsHaveTheFormsThatPeersRead) {
    const bool onArm = platform::runningKernel()->architecture == platform::Architecture::kArm64;
    EXPECT_EQ(AnalyticsUtils::GetSourcePlatform(), onArm ? "Mac-ARM:64" : "Mac-x86:64");

    std::string text;
    EXPECT_TRUE(AnalyticsFramework::getGUIDString(text));
    EXPECT_THAT(text, MatchesRegex("[-0-9a-f]{36}"));
    for (const auto& [zone, offset] : {std::pair{"UTC0", "[+]00:00"}, {"NST3:30", "-03:30"}}) {
        sandbox_.setEnvironment("TZ", zone);
        AnalyticsFramework::getCurrentTimeStr(text);
        EXPECT_THAT(text, MatchesRegex(std::string("[-0-9]{10}T[:0-9]{8}[.][0-9]{3}") + offset));
    }
}

TEST(AnalyticsFramework, CopiesAsMuchAsFits) {
    char buffer[4] = "old";
    EXPECT_FALSE(AnalyticsFramework::copyStr(buffer, 4, nullptr) || AnalyticsFramework::copyStr(buffer, -1, "abcdef"));
    EXPECT_STREQ(buffer, "old");
    EXPECT_TRUE(AnalyticsFramework::copyStr(buffer, 4, "abcdef"));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(AnalyticsFramework::copyStr(buffer, 4, ""));
    EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace FenwoUtils
