/*
 * Plays sample scripts of messages into a running module: first one script per run of the module,
 * then mixed from four threads while window actions are applied in between. The second test goes
 * through two storms, and the later one contains a quit during which the module is finalized.
 */
#include "tests/support/Script.h"

using namespace support;

namespace {

using StormTest = ModuleTest;

TEST_F(StormTest, TheSampleScriptsSendEveryMessageAndEachIsServed) {
    for (const std::string& script : sampleScripts()) {
        startUp();
        playScripts(*this, {script});
        EXPECT_FALSE(host.log.mentions("message is not defined")) << script;
        finalizeModule();
    }
    EXPECT_EQ(sampleMessageNames().size(), 83U);
}

// Most of what this test shows, it shows under ThreadSanitizer.
TEST_F(StormTest, FourThreadsAndTheUserAtOnceThenFinalizeInTheThickOfIt) {
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kRounds = 3;
    std::vector<std::string> samples = sampleScripts();
    const auto quit = std::ranges::find_if(samples, [](const auto& text) { return text.find("QuitUI") != text.npos; });
    // Copied before the erase, which invalidates the iterator. Without this script in the
    // rotation, the first storm runs without its quit.
    const std::string quitting = *quit;
    samples.erase(quit);

    std::vector<std::string> scripts(kThreads);
    for (std::size_t thread = 0; thread < kThreads; ++thread) {
        // Each thread starts one sample further on, so at the same step the threads are at
        // different scripts.
        for (std::size_t step = 0; step < kRounds * samples.size(); ++step)
            scripts[thread] += samples[(thread + step) % samples.size()];
    }

    // The resize depends on the current height and stays bounded: 800 gives 1200 by 1100, and the
    // new height lies between 701 and 1300.
    const std::function<void(QWidget*)> userActions[] = {
        &QWidget::showMinimized,
        &QWidget::showNormal,
        &QWidget::activateWindow,
        &QWidget::close,
        [](QWidget* window) { window->resize(window->height() + 400, 1300 - window->height() % 600); },
    };
    std::size_t turn = 0;
    const auto act = [&] {
        ++turn;
        if (QWidget* window = findWidget(turn % 7 == 0 ? "type3Window" : "mainWindow"))
            userActions[turn % std::size(userActions)](window);
    };

    startUp();
    playScripts(*this, scripts, act);

    // The last thread plays one sample, then the quit, then its usual rotation, so messages keep
    // coming after the quit.
    scripts.back().insert(0, samples.front() + quitting);
    bool finalized = false;
    playScripts(*this, scripts, [&] {
        act();
        // finalizeModule() runs once, at the first turn that finds ShuttingDown sent, while the
        // scripts are still playing.
        if (!finalized && !host.sent("ShuttingDown").empty()) {
            finalizeModule();
            finalized = true;
        }
    });

    EXPECT_TRUE(finalized);
    EXPECT_TRUE(QApplication::topLevelWidgets().empty());
    EXPECT_FALSE(host.log.mentions("Exception in"));
}

}  // namespace
