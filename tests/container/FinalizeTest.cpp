// finalize() at awkward moments, and what may follow it.
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "container/ApplicationContext.h"
#include "tests/support/Background.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Script.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"

using namespace std::chrono_literals;
using namespace support;
using testing::IsEmpty;

namespace {

const Lines kRun{"StartCreateWindowWorkflow", "StartWorkflow",     "any.tirra.app.Launched",
                 "HostLoadComplete",          "JSLoadComplete",    "HideUI",
                 "RelaunchWorkflow",          "JSCleanupComplete", "QuitUI"};

// A thread inherits the name of the one that starts it. Qt gives its own another.
int threadsOfOurs() {
    const std::string name = readFile("/proc/self/comm");
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        count += readFile(task.path() / "comm") == name;
    return count;
}

class Finalize : public ModuleTest {
protected:
    Finalize() {
        // ThreadSanitizer starts a thread of its own along with the first.
        std::thread([this] { idleThreads_ = threadsOfOurs() - 1; }).join();
    }

    // The clock stands still, so a finalize() that sat out a timer would never have returned.
    void expectNothingLeft() {
        EXPECT_THAT(clock.waits(), IsEmpty());
        EXPECT_FALSE(ApplicationContext::InstanceExists());
        EXPECT_THAT(QApplication::allWidgets(), IsEmpty());
        EXPECT_THAT(afterTheSave(host), IsEmpty());
        clock.advance(1h);
        EXPECT_TRUE(eventually([&] { return threadsOfOurs() <= idleThreads_; }));
        settle();
        EXPECT_THAT(transcript(host), IsEmpty());
    }

    static void run(std::size_t messages = kRun.size()) {
        for (std::size_t i = 0; i < messages; ++i)
            send(kRun[i], startWorkflowData());
    }

private:
    int idleThreads_ = 0;
};

TEST_F(Finalize, LeavesNothingAfterAnyMessageAndTheModuleStartsAgain) {
    for (const bool onMainThread : {true, false}) {
        for (std::size_t messages = 0; messages <= kRun.size(); ++messages) {
            SCOPED_TRACE(messages);
            initializeModule();
            const std::weak_ptr context = ApplicationContext::RunningInstance();
            run(messages);
            host.take();
            if (onMainThread)
                finalizeModule();
            else
                Background([&] { finalizeModule(); }).result();
            expectNothingLeft();
            EXPECT_TRUE(context.expired());
        }
    }

    startUp();
    EXPECT_TRUE(isShown("cefContainerView"));
    EXPECT_EQ(send("handleUIQuit"), "false");
}

TEST_F(Finalize, MayComeFromInsideAnySend) {
    initializeModule();
    run();
    const std::size_t sends = host.take().size();
    finalizeModule();

    for (const bool onMainThread : {true, false}) {
        for (std::size_t moment = 0; moment < sends; ++moment) {
            SCOPED_TRACE(moment);
            std::atomic<std::size_t> sent = 0;
            std::weak_ptr<ApplicationContext> context;
            host.onEverySend([&] {
                if (sent++ == moment) {
                    host.take();
                    finalizeModule();
                    // The message that is sending goes on with its context, which has ended but is not gone.
                    EXPECT_FALSE(context.expired());
                }
            });
            initializeModule();
            context = ApplicationContext::RunningInstance();
            if (onMainThread)
                run();
            else
                Background([] { run(); }).result();
            host.onEverySend(nullptr);
            expectNothingLeft();
            EXPECT_TRUE(context.expired());
        }
    }
}

TEST_F(Finalize, DoesNotWaitForMessagesThatOtherThreadsAreDelivering) {
    for (int round = 0; round < 10; ++round) {
        initializeModule();
        run(2);
        std::atomic<bool> finalized = false;
        std::atomic<int> laps = 0;
        std::atomic<int> late = 0;
        host.onEverySend([&] { late += finalized ? 1 : 0; });
        const auto deliver = [&](const Lines& names) {
            for (bool last = false; !last; ++laps) {
                last = finalized;
                for (const std::string& name : names)
                    send(name, startWorkflowData({{"dims", "0:0:1100:700:0"}}));
            }
        };
        Background window([&] { deliver({"HostLoadComplete", "HideUI", "RelaunchWorkflow", "TopNavDoubleClick"}); });
        Background view([&] { deliver({"ChangeTheme", "JSCleanupComplete", "JSLoadComplete", "ShowTab"}); });
        Background state([&] { deliver({"Start24HrWorkflow", "GetCommandLineArguments", "ChangeNotificationIcon"}); });
        EXPECT_TRUE(eventually([&] { return laps > 3 * round; }));
        finalizeModule();
        finalized = true;
        window.result();
        view.result();
        state.result();
        host.onEverySend(nullptr);
        EXPECT_EQ(late, 0);
        // What came before finalize() returned.
        host.take();
        expectNothingLeft();
    }
}

TEST_F(Finalize, ALateMessageIsAnsweredButStartsNothing) {
    startUp({{"appletID", "files"}});
    finalizeModule();
    EXPECT_THAT(afterTheSave(host), IsEmpty());
    host.log.clear();

    // These belonged to objects that are gone.
    for (const char* name : {"GetMainWindowPtr", "ShowContainerWindow", "TopNavDragStart", "TopNavDoubleClick",
                             "ChangeNotificationIcon", "CurrentNotificationIcon", "CreateAppMenu", "AppMenuClick"})
        EXPECT_EQ(send(name, "<data/>"), "") << name;
    EXPECT_EQ(send("IsHoviVisible"), "false");
    EXPECT_EQ(send("GetDefaultRoute"), "");
    // The whole start-up, the service's notice, a relaunch and the quit sequence, on either thread.
    run();
    Background([] { run(); }).result();
    // Every message that there is, with the views' page events, on this thread and on others.
    ASSERT_EQ(sampleMessageNames().size(), 83u);
    for (const std::string& script : sampleScripts())
        playScript(*this, script);
    playScripts(*this, sampleScripts());
    EXPECT_EQ(send("handleUIQuit"), "true");
    EXPECT_EQ(send("OnRenderProcessTerminated"), "0");
    settle();
    EXPECT_THAT(transcript(host), IsEmpty());
    // All of them were answered by one context that had ended.
    EXPECT_THAT(host.log.texts(30), testing::Contains("ApplicationContext::Constructor()").Times(1));
    expectNothingLeft();
    EXPECT_FALSE(hasTerminated());

    // Nor does it leave anything for the next run to find.
    initializeModule();
    EXPECT_EQ(send("GetRanthConfigData"), "");
    finalizeModule();
    EXPECT_THAT(transcript(host), IsEmpty());

    // And the module comes back to life.
    startUp();
    EXPECT_TRUE(isShown("cefContainerView"));
}

TEST_F(Finalize, ALateMessageStaysWithTheEndedModuleThoughInitializeComesWhileItIsHandled) {
    const struct {
        const char* message;
        const char* firstLine;
    } messages[] = {
        {"StartCreateWindowWorkflow", "Starting window creation workflow"},
        {"StartWorkflow", "Starting container workflow"},
    };
    for (const auto& [message, firstLine] : messages) {
        SCOPED_TRACE(message);
        startUp();
        finalizeModule();
        EXPECT_THAT(afterTheSave(host), IsEmpty());
        std::atomic<bool> reached = false;
        std::atomic<bool> initialized = false;
        host.log.whenLogged(firstLine, [&] {
            reached = true;
            EXPECT_TRUE(eventually([&] { return initialized.load(); }));
        });
        auto late = sendFromThread(message, startWorkflowData());
        ASSERT_TRUE(eventually([&] { return reached.load(); }));
        initializeModule();
        host.take();
        initialized = true;
        await(std::move(late));
        settle();

        // The live module neither opened its window for it nor started to watch for the service.
        EXPECT_THAT(transcript(host), IsEmpty());
        EXPECT_FALSE(isShown("mainWindow"));
        EXPECT_THAT(clock.waits(), IsEmpty());
        finalizeModule();
    }
}

TEST_F(Finalize, AgainAfterLateMessagesLeavesTheStoredWindowAlone) {
    startUp();
    finalizeModule();
    EXPECT_THAT(afterTheSave(host), IsEmpty());
    run();
    EXPECT_TRUE(finalize("again"));
    EXPECT_THAT(transcript(host), IsEmpty());
}

}  // namespace
