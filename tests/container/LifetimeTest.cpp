// A message that is under way while the host ends the module, and starts the next one, acts for the module that it
// began in: once that one has ended, it sends, starts, stores and shows nothing, and the next module is left alone.
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>

#include "container/ApplicationContext.h"
#include "container/ContainerMessageManager.h"
#include "tests/support/Background.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Programs.h"
#include "tests/support/Script.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"
#include "utils/files/FileUtils.h"

using namespace std::chrono_literals;
using namespace support;
using testing::IsEmpty;

namespace {

// Holds the first thread that gets to it until release().
class Gate {
public:
    // The first caller claims the gate under the lock, so later callers go straight through even
    // while it is being held. Waiting gives the mutex up, which lets reached() and release() in.
    // Because the wait checks released_, a release that comes before the first caller is not lost.
    void pass() {
        std::unique_lock lock(mutex_);
        if (std::exchange(used_, true))
            return;
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    bool reached() {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    void release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false, reached_ = false, released_ = false;
};

class Lifetime : public ModuleTest {
protected:
    // Delivers `message` on a thread of its own, holds it where `hold` is reached, and then lets `meanwhile` run.
    std::string heldAcross(const std::string& message, const std::function<void(Gate&)>& hold,
                           const std::function<void()>& meanwhile, const std::string& data = startWorkflowData()) {
        // The hook is installed before the message is sent, since the message could otherwise run
        // past the point where it should be held. `meanwhile` runs on the calling thread while the
        // message's thread stands at the gate.
        Gate gate;
        hold(gate);
        auto reply = sendFromThread(message, data);
        EXPECT_TRUE(eventually([&] { return gate.reached(); }));
        meanwhile();
        gate.release();
        std::string answer = await(std::move(reply));
        // The hook set by inSend() refers to the gate on this stack frame, so it is taken off
        // before returning, once the reply shows that the held message is done.
        host.onEverySend(nullptr);
        settle();
        return answer;
    }

    std::function<void(Gate&)> inSend(const std::string& name) {
        return [this, name](Gate& gate) {
            // The hook runs on every send and looks at the message recorded last, so the thread is
            // stopped inside the send of `name`, before it gets the answer.
            host.onEverySend([this, name, &gate] {
                const auto sent = host.sent();
                if (!sent.empty() && sent.back().message == name)
                    gate.pass();
            });
        };
    }

    std::function<void(Gate&)> atLogLine(const std::string& fragment) {
        return [this, fragment](Gate& gate) { host.log.whenLogged(fragment, [&gate] { gate.pass(); }); };
    }

    // A "StartCreateWindowWorkflow" held where `hold` is reached, while the module ends (now, unless it has already)
    // and the next one starts up.
    void lateStartAcrossTheNext(const std::function<void(Gate&)>& hold, bool beganBeforeFinalize) {
        // When the module has already ended, the late message starts with no module running and
        // meets the next one when it is let go. Otherwise it began in the first module, which is
        // finalized while the message is held. Either way the next module is fully up before the
        // release.
        heldAcross("StartCreateWindowWorkflow", hold, [&] {
            if (beganBeforeFinalize)
                finalizeModule();
            initializeModule();
            send("StartCreateWindowWorkflow", startWorkflowData());
            send("StartWorkflow", startWorkflowData());
        });
    }

    // The host ends the module and starts the next one; what that sends is forgotten.
    void restart() {
        // Emptying the record first means that the check below sees what finalize itself sends,
        // and nothing but the saved window is accepted.
        host.take();
        finalizeModule();
        EXPECT_THAT(afterTheSave(host), IsEmpty());
        initializeModule();
        host.onEverySend(nullptr);
        host.take();
    }
};

TEST_F(Lifetime, AMessageUnderWayAtFinalizeSendsNothingIntoTheNextModule) {
    // `started` says how far the first module has come before the message. StartWorkflow is held
    // in a send of its own start-up, so its row prepares the window and leaves the rest to the
    // held message.
    const struct {
        const char* message;
        const char* heldIn;
        bool started;
    } cases[] = {
        {"StartWorkflow", "GetCurrentApplicationVersion", false},
        {"QuitUI", "UIQuitWorkflow", true},
        {"any.tirra.app.Launched", "quenta.core.AppletUnRegistration", true},
        {"StartCreateWindowWorkflow", "GetValue", true},
    };
    for (const auto& [message, heldIn, started] : cases) {
        SCOPED_TRACE(message);
        if (started) {
            startUp();
        } else {
            initializeModule();
            send("StartCreateWindowWorkflow", startWorkflowData());
        }
        heldAcross(message, inSend(heldIn), [&] { restart(); });
        EXPECT_THAT(transcript(host), IsEmpty());
        // The next module has been initialized but not told to open a window, so a visible one
        // could come only from the late message.
        EXPECT_FALSE(isShown("mainWindow"));
        finalizeModule();
    }
}

TEST_F(Lifetime, ALateMessageLeavesTheNextModuleItsStoredWindow) {
    // Both values are stored before the first module starts. A late start that wrote its own
    // window state over that of the next module would change what is saved at the final finalize.
    preferences.set({{"windowSize", "1100:700"}, {"windowMode", "maximized"}});
    for (const bool beganBeforeFinalize : {false, true}) {
        SCOPED_TRACE(beganBeforeFinalize);
        startUp();
        if (!beganBeforeFinalize)
            finalizeModule();
        lateStartAcrossTheNext(atLogLine("Starting window creation workflow"), beganBeforeFinalize);
        host.take();
        finalizeModule();
        EXPECT_EQ(transcript(host), line::savedWindow("1100:700", "maximized"));
    }
}

TEST_F(Lifetime, ALateStartLeavesTheNextModuleItsMenu) {
    const std::string menu =
        "<menu><menuList><menu><id>File</id><title>File</title><menuList/></menu></menuList></menu>";
    for (const bool beganBeforeFinalize : {false, true}) {
        SCOPED_TRACE(beganBeforeFinalize);
        initializeModule();
        if (!beganBeforeFinalize)
            finalizeModule();
        // The hold is just before the window is built, the step at which a late start could
        // replace the menu that the next module sets up. "File()" is one entry with nothing in its
        // submenu.
        lateStartAcrossTheNext(atLogLine("Creating main application window"), beganBeforeFinalize);
        send("CreateAppMenu", menu);
        EXPECT_EQ(menuOutline(), "File()");
        finalizeModule();
    }
}

TEST_F(Lifetime, ALateMessageStoresNoWorkflowId) {
    startUp();
    finalizeModule();
    std::string folder;
    ASSERT_TRUE(FenwoUtils::FileUtils::GetDirectoryPath(FenwoUtils::FileUtils::PATH_TYPE_USER_FENWO, folder));
    const std::string stored = folder + "/temp_quarl_wid";
    // The file must exist at this point. If the path were wrong, the check at the end would pass
    // without having shown anything.
    ASSERT_TRUE(std::filesystem::exists(stored));
    std::filesystem::remove(stored);
    for (const char* message : {"AddGlobalParams", "RemoveGlobalParams", "StartWorkflow"})
        send(message, startWorkflowData());
    EXPECT_FALSE(std::filesystem::exists(stored));
}

TEST_F(Lifetime, AHostThatRestartsTheModuleFromInsideAQuitGetsTheNewStartUp) {
    startUp();
    // The responder runs inside the send that QuitUI makes, so the module is ended and started
    // again on the stack of the very message that is quitting. finalizeModule() therefore has to
    // return although that message is not finished, and the quit must then stop without touching
    // the new module.
    host.respond("UIQuitWorkflow", [this](const MessageObject&) {
        finalizeModule();
        initializeModule();
        EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData()), "true");
        EXPECT_EQ(send("StartWorkflow", startWorkflowData()), "true");
        return "";
    });
    send("QuitUI");
    settle();
    // startUp() forgot the first module's view.
    EXPECT_THAT(host.sent("CreateView"), testing::SizeIs(1));
    EXPECT_TRUE(isShown("mainWindow"));
    // Nothing of the ended module's quit reached the new one.
    EXPECT_THAT(host.sent("ShuttingDown"), IsEmpty());
}

TEST_F(Lifetime, TheQuitSequenceEndsEveryTimer) {
    // Before the page has loaded: the loader's animation and its fallback run, and the service is watched and pinged.
    initializeModule();
    send("StartCreateWindowWorkflow", startWorkflowData());
    send("StartWorkflow", startWorkflowData());
    send("any.tirra.app.Launched");
    // Unless the timers are really running before the quit, finding none afterwards would say
    // little. Moving the clock by an hour then gives any that was left the chance to fire.
    ASSERT_TRUE(eventually([&] { return clock.waits().size() >= 3; }));
    send("QuitUI");
    EXPECT_TRUE(eventually([&] { return clock.waits().empty(); }));
    host.take();
    clock.advance(1h);
    settle();
    EXPECT_THAT(transcript(host), IsEmpty());
}

TEST_F(Lifetime, TheFileBrowserAndTheWindowAreLeftAloneOnceFinalizeHasBegun) {
    const std::string folder = sandbox.makeFolder("folder");
    const std::string file = sandbox.write("folder/file", "");
    const struct {
        const char* message;
        std::string data;
        const char* firstLine;
    } cases[] = {
        {"OpenDirectory", "<dirPath>" + folder + "</dirPath>", "Inside OpenDirectory API"},
        {"LocateFile", "<filePath>" + file + "</filePath>", "LocateFile: API data"},
        {"IsHoviVisible", "", "IsHoviVisible"},
    };
    for (const auto& [message, data, firstLine] : cases) {
        SCOPED_TRACE(message);
        startUp();
        const auto finalize = [&] {
            finalizeModule();
            EXPECT_THAT(afterTheSave(host), IsEmpty());
        };
        // The message is held at its first log line, so it has begun but not yet acted when the
        // module ends. The same message sent after the end gets the same "false".
        EXPECT_EQ(heldAcross(message, atLogLine(firstLine), finalize, data), "false");
        EXPECT_EQ(send(message, data), "false");
        EXPECT_THAT(sandbox.settledCallsOf("xdg-open"), IsEmpty());
        EXPECT_THAT(transcript(host), IsEmpty());
    }
}

TEST_F(Lifetime, AMessageOfAnEndedModuleReachesNoHandlerOfTheNextOne) {
    const std::string menu =
        "<menu><menuList><menu><id>File</id><title>File</title><menuList/></menu></menuList></menu>";
    startUp();
    // Keeping this reference holds the ended context alive, so that it can still be pinned after
    // the restart.
    const auto ended = ApplicationContext::RunningInstance();
    restart();
    send("StartCreateWindowWorkflow", startWorkflowData());
    send("StartWorkflow", startWorkflowData());
    send("CreateAppMenu", menu);
    host.take();
    const std::string icon = send("CurrentNotificationIcon");

    // As a message does that began in the ended module and looks its handler up once the next one has registered.
    {
        // While the pin lives, this thread acts for the ended module although the next one's
        // handlers are registered.
        const ApplicationContext::Pin late(ended);
        for (const auto& [message, data] : std::initializer_list<std::pair<const char*, std::string>>{
                 {"ChangeNotificationIcon", "<NotificationIconData><iconType>badge</iconType></NotificationIconData>"},
                 {"CreateAppMenu", "<menu><menuList/></menu>"},
                 {"AppMenuClick", "<data><id>kClose</id></data>"},
             }) {
            AppletMessageOutput output;
            // The qualified name calls the base class's function directly, without the override in
            // ContainerMessageManager, so the refusal has to come from the handler lookup itself.
            EXPECT_FALSE(ContainerMessageManager::GetInstance()->AppletMessageManager::processMessage(
                message, data, output, MessageObject("Applet", message, data)))
                << message;
        }
    }
    settle();
    EXPECT_EQ(send("CurrentNotificationIcon"), icon);
    EXPECT_EQ(menuOutline(), "File()");
    EXPECT_TRUE(isShown("mainWindow"));
    EXPECT_THAT(transcript(host), IsEmpty());
    finalizeModule();
}

// Every message that the page may send, and every page event, held in each send that it makes in turn while the host
// ends the module and starts the next one, and then let go.
TEST_F(Lifetime, EveryMessageAndPageEventHeldAcrossARestartLeaveTheNextModuleAlone) {
    // Each step, with the steps of its script before it.
    std::vector<std::pair<std::string, std::string>> steps;
    std::set<std::string> seen;
    for (const std::string& script : sampleScripts()) {
        std::istringstream lines(script);
        std::string before;
        // `before` grows by every line passed, including those that are skipped. For a script of
        // A, B and C, the step C gets "A" and "B" as its preparation.
        for (std::string line; std::getline(lines, line); before += line + "\n") {
            const std::string name = line.substr(0, line.find(' '));
            // A dialog holds its thread until someone closes it; the dialogs' own tests end the module meanwhile.
            const bool dialog =
                name == "ShowFilePickerDialog" || name == "ShowSaveDialog" || name == "ShowAuthenticationPrompt";
            const bool event = name.find(':') != std::string::npos;
            // A name with a colon is a page event and is kept at each place where it occurs, with
            // the steps that lead up to it. A message is taken once over all scripts and without
            // preparation.
            if (name != "wait" && !dialog && (event || seen.insert(name).second))
                steps.emplace_back(event ? before : "", line);
        }
    }

    const auto mainThread = std::this_thread::get_id();
    for (const auto& [before, text] : steps) {
        const std::string& step = text;  // a lambda cannot take a structured binding
        bool held = true;
        // The step is played again with the hold one send later each time, until it ends without
        // reaching the gate. A step that makes two sends is thus held in send 0 and in send 1, and
        // a third round passes through and ends the loop.
        for (int moment = 0; held; ++moment) {
            SCOPED_TRACE(step + " held in send " + std::to_string(moment));
            startUp();
            playScript(*this, before);
            Gate gate;
            std::atomic<int> sends = 0;
            // Sends made by the test's own thread are not counted, so starting and restarting the
            // module does not shift the numbering.
            host.onEverySend([&] {
                if (std::this_thread::get_id() != mainThread && sends++ == moment)
                    gate.pass();
            });
            // The future is declared after the gate and so is destroyed first, and its destructor
            // waits for the thread. The thread therefore cannot outlive the gate and the counter
            // that it uses.
            auto done = std::async(std::launch::async, [&] { playScript(*this, step); });
            EXPECT_TRUE(eventually([&] { return gate.reached() || done.wait_for(0s) == std::future_status::ready; }));
            held = gate.reached();
            std::string icon;
            std::size_t browsersOpened = 0;
            if (held) {
                restart();
                // The next module gets a stored window and a complete start before the release,
                // and the icon and the number of opened browsers are noted. Any difference
                // afterwards is the work of the late step, down to the window saved at the last
                // finalize.
                preferences.set({{"windowSize", "1100:700"}, {"windowMode", "maximized"}});
                send("StartCreateWindowWorkflow", startWorkflowData());
                send("StartWorkflow", startWorkflowData());
                settle();
                host.take();
                icon = send("CurrentNotificationIcon");
                browsersOpened = sandbox.callsOf("xdg-open").size();
                gate.release();
            }
            EXPECT_TRUE(eventually([&] { return done.wait_for(0s) == std::future_status::ready; }));
            host.onEverySend(nullptr);
            settle();
            if (held) {
                EXPECT_THAT(transcript(host), IsEmpty());
                EXPECT_TRUE(isShown("mainWindow"));
                EXPECT_EQ(send("CurrentNotificationIcon"), icon);
                EXPECT_EQ(sandbox.settledCallsOf("xdg-open").size(), browsersOpened);
                host.take();
                finalizeModule();
                EXPECT_EQ(transcript(host), line::savedWindow("1100:700", "maximized"));
            } else {
                finalizeModule();
            }
        }
    }
}

}  // namespace
