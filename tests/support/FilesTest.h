// Fixtures for code that works on files. Relative paths lie in the sandbox, and a test hands no path outside it, and no
// link that leads there, to anything that writes.
#pragma once

#include <filesystem>
#include <vector>

#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/system/Users.h"
#include "tests/support/Confinement.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Tree.h"

namespace support {

class FilesTest : public testing::Test {
protected:
    using Lines = std::vector<LogLine>;

    static LogLine info(const std::string& text) { return {fenwo::kLogInfo, "FenwoUtils", "FileUtils", text}; }
    static LogLine warning(const std::string& text) { return {fenwo::kLogWarn, "FenwoUtils", "FileUtils", text}; }
    static LogLine error(const std::string& text) { return {fenwo::kLogError, "FenwoUtils", "FileUtils", text}; }

    // What has been logged since the last call.
    Lines logged() {
        const Lines lines = log_.lines();
        log_.clear();
        return lines;
    }

    std::string absolute(const std::string& relative) const { return sandbox_.path("work/" + relative); }

    // Leaves exactly this in the working folder.
    void replant(const Tree& tree) {
        for (const auto& entry : std::filesystem::directory_iterator(absolute("")))
            std::filesystem::remove_all(entry);
        plant(tree);
    }

    Sandbox sandbox_;
    Confinement confinement_{sandbox_};
    LogRecorder log_;
};

// Root runs the test, and another real user sits at the console.
class SecondUserTest : public FilesTest {
protected:
    void SetUp() override {
        user_ = platform::accountNamed("nobody").value_or(platform::Account{});
        if (geteuid() != 0 || user_.uid == 0)
            GTEST_SKIP() << "needs root and a second user";
        ASSERT_THAT(user_.home, testing::StartsWith(sandbox_.root()));
        std::filesystem::create_directories(user_.home);
        giveToUser(user_.home);
        giveToUser(sandbox_.write("dev/console", ""));
    }

    void giveToUser(const std::string& path) const { ASSERT_EQ(lchown(path.c_str(), user_.uid, user_.gid), 0); }

    platform::Account user_;
};

}  // namespace support
