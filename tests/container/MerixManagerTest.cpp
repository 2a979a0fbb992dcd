/*
 * Runs the supervision of the Merix service against real processes and a clock that the tests
 * move. A launch starts a 45-second watch for the service's announcement beside a 15-second ping
 * loop; after misses either one relaunches the service, and at its limit reports corruption
 * instead. ServiceTest's helpers move through these states by waiting until the threads rest in
 * the expected waits, so they have to be called in the order of the life they describe: start(),
 * acknowledge(), then cycles() or crash(). ServiceEndTest stops the module at chosen moments of
 * that life and checks that nothing more is done.
 */
#include <csignal>
#include <filesystem>

#include <gmock/gmock.h>
#include <sys/wait.h>

#include "container/ApplicationContext.h"
#include "container/MerixManager.h"
#include "platform/system/Files.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Programs.h"

namespace {

using namespace std::chrono_literals;
using namespace support;
using testing::ElementsAre;
using testing::IsEmpty;
using Waits = std::multiset<TestClock::Duration>;

constexpr char kExecutable[] = "Library/Application Support/Kavrin/Wendo/Merix/Merix.app/Contents/MacOS/Merix";
constexpr char kWaitArgument[] = "--waitForRegistration=true";
constexpr char kPingName[] = "quenta.app.PingRequest";
constexpr char kPing[] = "CmdCtr/TIRRA quenta.app.PingRequest [async]";
constexpr char kRelease[] = "Core ReleaseWaitingRequests";

std::string corruptionReport(const std::string& reason) {
    return "ProcessExe OnParvoCorruption [async main] <?xml version=\"1.0\"?><event><errorType>" + reason +
           "</errorType><errorCode>NA</errorCode></event>";
}

// Holds up the thread that passes it until the test opens it.
class Gate {
public:
    // Arrival is recorded before waiting, so the test can tell that the thread is inside. Once the
    // gate is open, later threads pass without stopping.
    void pass() {
        reached_ = true;
        EXPECT_TRUE(eventually([this] { return open_.load(); }));
    }
    bool awaitArrival() const {
        return eventually([this] { return reached_.load(); });
    }
    void open() { open_ = true; }

private:
    std::atomic<bool> reached_ = false;
    std::atomic<bool> open_ = false;
};

// The service is a real process that records its arguments and then idles; the test speaks for it. A step that does
// not come about throws, since nothing after it would mean anything.
class ServiceTest : public ModuleTest {
protected:
    ServiceTest() {
        // The script records its arguments and then turns into a copy of sleep that is called
        // Merix. Because exec keeps the process, services() finds it by the name of its
        // executable, and does so only after the arguments have been recorded.
        sandbox.addRecordingTool(kExecutable, "exec '" + sandbox.copyProgram("/bin/sleep", "idle/Merix") + "' 600");
    }

    static void require(bool holds, const std::string& step) {
        if (!holds)
            throw std::runtime_error("Never happened: " + step);
    }

    // Each holds the context for as long as it runs, beside the module's own hold and this one.
    static long workers() { return ApplicationContext::RunningInstance().use_count() - 2; }

    // Until the module's threads have come to rest in exactly these waits, or at a gate.
    void awaitWaits(const Waits& waits, int atGates = 0) {
        // Comparing the waits alone is not enough, since a thread that is working between two
        // waits would not show up in them. The number of workers has to match as well. A thread
        // held at a gate is a worker without a wait, which is what `atGates` adds.
        require(eventually([&] { return workers() == std::ssize(waits) + atGates && clock.waits() == waits; }),
                "the waits " + testing::PrintToString(waits));
    }

    std::vector<int> services() const {
        std::vector<int> pids = sandbox.processes();
        std::erase_if(pids, [](int pid) {
            // A process can end between being listed and being looked at. The error is then
            // swallowed, the path is empty and the process is not counted.
            std::error_code gone;
            return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone).filename() != "Merix";
        });
        return pids;
    }
    void awaitServices(std::size_t count) const {
        require(eventually([&] { return services().size() == count; }), std::to_string(count) + " services");
    }
    void crash() const {
        kill(services().at(0), SIGKILL);
        awaitServices(0);
    }
    std::size_t launches() const { return sandbox.callsOf("Merix").size(); }

    // A freshly launched service that has not yet announced itself.
    void start() {
        // The 15 s wait belongs to the ping loop, which runs from the beginning but does not ping
        // before the service has announced itself. The 45 s wait is the watch.
        startUp();
        awaitServices(1);
        awaitWaits({15s, 45s});
    }
    void acknowledge() {
        // Both waits must be in place first, so this fits after a relaunch as well as after
        // start(). The announcement ends the watch and leaves the ping loop. The messages that it
        // causes are then dropped, so that a test's next look at the traffic starts clean.
        awaitServices(1);
        awaitWaits({15s, 45s});
        EXPECT_EQ(send("any.tirra.app.Launched"), "Success");
        awaitWaits({15s});
        traffic();
    }

    // Lets the ping loop run this many cycles, of which none may leave it anywhere but in its next wait.
    void cycles(int count) {
        for (int cycle = 0; cycle < count; ++cycle) {
            // Moving the clock is half of a cycle. The loop has to be back in its next 15 s wait
            // before the following step, or two cycles would run into each other. A cycle that
            // kills the service goes into 3 s pauses instead and needs sitOutPauses().
            require(clock.elapse(15s) && eventually([&] { return clock.waitsOf(15s) == 1; }), "a ping cycle");
        }
    }
    // What follows a kill: a pause, one ping, and another pause.
    void sitOutPauses() {
        // The service is dead from the first pause on, and the ping between the pauses is counted
        // against the number before it. On return the second pause is over, but the relaunch may
        // still be under way, so callers wait for the service themselves.
        require(eventually([&] { return clock.waitsOf(3s) == 1; }), "the first pause");
        awaitServices(0);
        const std::size_t pings = host.sent(kPingName).size();
        require(clock.elapse(3s) && eventually([&] { return clock.waitsOf(3s) == 1; }), "the second pause");
        EXPECT_EQ(host.sent(kPingName).size(), pings + 1);
        require(clock.elapse(3s), "the end of the second pause");
    }
    void missAcknowledgement() {
        awaitWaits({15s, 45s});
        require(clock.elapse(45s), "the end of the watch");
        sitOutPauses();
    }
    void crashAndComeBack() {
        crash();
        // Three cycles ping without an answer, and the fourth relaunches. Since the service is
        // already gone, there is nothing to kill and there are no pauses.
        cycles(4);
        acknowledge();
    }

    // What supervision has sent since the last look. The window's own messages come when they will.
    std::vector<std::string> traffic() {
        std::vector<MessageObject> messages = host.take();
        std::erase_if(messages, [](const MessageObject& message) { return message.message == "HoviVisibilityChange"; });
        return describe(messages);
    }
    std::string restartNotice() const {
        return "Applet/HoviContainer_JS/1.0#" + mainViewGuid + " MerixRestarted [async]";
    }
    int logged(int level, const std::string& text) const { return host.log.count(level, "MerixManager", text); }

    // The flag of "UILaunchWorkflow" after each of three page loads; "" where there was no such message.
    std::vector<std::string> threePageLoads() {
        std::vector<std::string> flags;
        for (int load = 0; load < 3; ++load) {
            // Each load starts from an empty record, so its flag comes from that load alone.
            host.take();
            send("HostLoadComplete");
            std::string& flag = flags.emplace_back();
            for (const MessageObject& message : host.sent("UILaunchWorkflow")) {
                // Appending makes a second message within one load visible: two of them would give
                // "truetrue" and fail the comparison.
                flag += valueIn(message.xmlData, "/data/isJSOnlyLoadComplete");
                EXPECT_EQ(describe(message),
                          "Applet/RanthContainer_BL/1.0 UILaunchWorkflow [async] <data>"
                          "<isJSOnlyLoadComplete>" +
                              flag + "</isJSOnlyLoadComplete></data>");
            }
        }
        return flags;
    }
};

// The quit sequence has unregistered the applet and released the service's requests; a start-up notice that comes
// after it must not register the applet again, start the service's workflow or switch pinging back on.
TEST_F(ServiceTest, AStartUpNoticeAfterTheQuitSequenceRegistersNothingAgain) {
    start();
    send("QuitUI");
    // This makes sure that the quit sequence has really run before the late notice arrives.
    // Without it the silence afterwards could have another cause.
    ASSERT_EQ(host.sent("quenta.core.AppletUnRegistration").size(), 1);
    host.take();

    EXPECT_EQ(send("any.tirra.app.Launched"), "Success");
    EXPECT_THAT(traffic(), IsEmpty());
    EXPECT_FALSE(ApplicationContext::RunningInstance()->getMerixManager()->pingEnabled);
}

TEST_F(ServiceTest, AQuitFromInsideTheStartUpStepsEndsThem) {
    start();
    // The quit arrives while the start-up steps are still inside the send that registers the
    // applet. When that send returns, the remaining steps must notice the quit, which is why the
    // shutdown message has to be the last one and occur once.
    host.respond("quenta.core.AppletRegistration", [](const MessageObject&) { return send("QuitUI"); });
    EXPECT_EQ(send("any.tirra.app.Launched"), "Success");

    const std::vector<std::string> sent = traffic();
    EXPECT_EQ(std::ranges::count(sent, "Core ShuttingDown <undefined/>"), 1);
    EXPECT_THAT(sent.back(), "Core ShuttingDown <undefined/>");
    EXPECT_FALSE(ApplicationContext::RunningInstance()->getMerixManager()->pingEnabled);
}

TEST_F(ServiceTest, AFreshLaunchPassesTheArgumentsOnUnchangedAndWaitsForTheService) {
    initializeModule();
    // The values hold blanks, quotes, a variable and backquotes, which a shell would change on the
    // way. The names appID, appVersion, closeWindow and instance are left out by their exact
    // spelling, so "AppID" still goes through. The rest arrive sorted by name, capitals first.
    send("StartWorkflow", startWorkflowData({{"workflow", "two  words"},
                                             {"routePath", "$HOME `id` \"it's\" *;"},
                                             {"Zone", "a=b"},
                                             {"AppID", "other case"},
                                             {"appID", "x"},
                                             {"appVersion", "x"},
                                             {"closeWindow", "x"},
                                             {"instance", "x"}}));

    EXPECT_TRUE(ranOnceWith(sandbox, "Merix",
                            {"--AppID=other case", "--Zone=a=b", "--routePath=$HOME `id` \"it's\" *;",
                             "--workflow=two  words", kWaitArgument}));
    EXPECT_EQ(logged(30,
                     "LoadTimeLogs : Merix is not running.. Launching it & disabled ping, waiting for Started up "
                     "message..."),
              1);
    EXPECT_EQ(logged(30, "LoadTimeLogs : Inside launchMerixExecutable Going to launch Merix from path " +
                             sandbox.path(kExecutable)),
              1);
    EXPECT_EQ(send("IsHotLaunch"), "false");
    // After a fresh launch the first page load sends no UILaunchWorkflow, and the following ones
    // send "true". In the hot launch below, the first load already sends one, with "false".
    EXPECT_THAT(threePageLoads(), ElementsAre("", "true", "true"));

    awaitServices(1);
    // The loop runs, but pinging stays off and the service's workflow is not started until the
    // service announces itself.
    cycles(2);
    EXPECT_THAT(host.sent(kPingName), IsEmpty());
    EXPECT_THAT(host.sent("StartMerixWorkflow"), IsEmpty());
}

TEST_F(ServiceTest, AHotLaunchLeavesTheRunningServiceAloneAndNeedsNoAcknowledgement) {
    IdleProcess running(sandbox, "idle/Merix");
    initializeModule();
    send("StartWorkflow", startWorkflowData({{"workflow", "open"}}));

    // The executable is started a second time to hand over the arguments while the first process
    // keeps running. Since a running service needs no announcement, StartMerixWorkflow goes out at
    // once and no 45 s watch appears among the waits.
    EXPECT_TRUE(ranOnceWith(sandbox, "Merix", {"--workflow=open", kWaitArgument}));
    EXPECT_EQ(logged(30, "LoadTimeLogs : Merix is running. Launching it again to pass commandline arguments"), 1);
    EXPECT_EQ(host.sent("StartMerixWorkflow").size(), 1);
    EXPECT_EQ(send("IsHotLaunch"), "true");
    EXPECT_THAT(threePageLoads(), ElementsAre("false", "true", "true"));
    // The answer is "true" until the page has loaded and then falls back to "false".
    EXPECT_EQ(send("IsHotLaunch"), "false");

    awaitServices(2);
    cycles(3);
    EXPECT_EQ(host.sent(kPingName).size(), 3);
    awaitWaits({15s});
    // SIGUSR1 in place of SIGKILL shows that supervision did not kill the process that was already
    // running.
    EXPECT_EQ(running.endingSignal(), SIGUSR1);
}

TEST_F(ServiceTest, ALaunchWithoutAWindowIsNotWatched) {
    initializeModule();
    // With closeWindow set, the service is launched without any arguments, not even the one that
    // makes it wait for registration. No watch or ping thread is started, and the service outlives
    // the module.
    EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData({{"closeWindow", "true"}, {"appID", "x"}})), "false");

    EXPECT_TRUE(ranOnceWith(sandbox, "Merix", {}));
    awaitServices(1);
    finalizeModule();
    EXPECT_FALSE(host.log.mentions("ThreadFn"));
    EXPECT_EQ(services().size(), 1);
}

TEST_F(ServiceTest, AnAcknowledgementThatBeatsItsWatchIsNotLost) {
    // The announcement is sent from within the launch's log line, before the watch has begun to
    // wait. It has to be remembered, since a watch that listened only from its own start would sit
    // out its 45 seconds.
    host.log.whenLogged("Launch Process With Task", [] { send("any.tirra.app.Launched"); });
    initializeModule();
    send("StartWorkflow", startWorkflowData());

    EXPECT_TRUE(eventually([&] {
        return logged(10, "LoadTimeLogs : Inside threadWaitingForMerixAck.Got Acknowledgement from Merix..") == 1;
    }));
    awaitServices(1);
}

TEST_F(ServiceTest, AHealthyServiceCostsOneWakeUpEveryFifteenSeconds) {
    start();
    acknowledge();
    for (int cycle = 1; cycle <= 10; ++cycle) {
        cycles(1);
        // One wait after each cycle means that a healthy service causes no other timer. The answer
        // at the end of each round keeps the miss count at 0 for the next one.
        EXPECT_EQ(clock.waits(), Waits{15s});
        EXPECT_THAT(traffic(), ElementsAre(kPing));
        EXPECT_EQ(logged(10, "periodic Merix Ping >> pingMissCount => 0"), cycle);
        EXPECT_EQ(send("lumivoui.app.PingResponse"), "Success");
    }
    EXPECT_EQ(launches(), 1);
}

TEST_F(ServiceTest, AnAnswerFromInsideTheLastPingStillCounts) {
    start();
    acknowledge();
    cycles(2);
    // Two pings have gone unanswered when the third is answered before its own send has returned.
    // Had the loop recorded the miss after the send, it would overwrite this answer.
    host.respond(kPingName, [](const MessageObject&) { return send("lumivoui.app.PingResponse"); });
    cycles(1);
    // An empty reply replaces the responder, so the next three pings go unanswered. That is 2 + 1
    // + 3 = 6 pings with a single launch, because the answer in the middle made the count start
    // again.
    host.reply(kPingName, "");
    cycles(3);

    EXPECT_EQ(host.sent(kPingName).size(), 6);
    EXPECT_EQ(launches(), 1);
}

TEST_F(ServiceTest, OneThatNeverAcknowledgesIsRelaunchedThreeTimesAndThenReported) {
    start();
    // The first launch and three relaunches make four watches that run out. The fourth miss still
    // kills and pauses like the others, then reports instead of launching. Hence there are four
    // launches, four pings, one from each pair of pauses, and three "restarted" lines.
    for (int miss = 1; miss <= 4; ++miss) {
        awaitServices(1);
        IdleProcess broker(sandbox, "idle/KavrinIPCBroker");
        missAcknowledgement();
        EXPECT_EQ(broker.endingSignal(), SIGKILL);
    }
    require(eventually([&] { return !host.sent("OnParvoCorruption").empty(); }), "the report");
    // Ten more cycles show that the report is final: no ping, launch or second report follows it.
    cycles(10);

    EXPECT_THAT(traffic(), ElementsAre(kPing, kPing, kPing, kPing, corruptionReport("MERIX_ACKNOWLEDGEMENT_MISS")));
    EXPECT_EQ(sandbox.callsOf("Merix"), std::vector<Arguments>(4, {kWaitArgument}));
    EXPECT_EQ(logged(30, "LoadTimeLogs: Inside _waitForAckThreadFn Merix running"), 4);
    EXPECT_EQ(
        logged(50, "LoadTimeLogs: Inside threadWaitingForMerixAck. Wait Timed out...Restarting IPC Broker & Merix"), 4);
    EXPECT_EQ(logged(30, "LoadTimeLogs : Inside threadWaitingForMerixAck. Merix restarted..."), 3);
    EXPECT_EQ(logged(50, "AckMiss more than threshold. Looks like Merix is not at all launching even after retries"),
              1);
    EXPECT_EQ(logged(50, "No point in launching Merix again. Showing corruption dialog"), 1);
}

TEST_F(ServiceTest, AMissingExecutableIsTriedFourTimesAndThenReported) {
    // Every launch fails here, yet StartWorkflow still answers "true" and each failure is followed
    // by a watch. The misses therefore add up as they do for a service that starts and stays
    // silent.
    std::filesystem::remove(sandbox.path(kExecutable));
    initializeModule();
    EXPECT_EQ(send("StartWorkflow", startWorkflowData()), "true");
    for (int miss = 1; miss <= 4; ++miss)
        missAcknowledgement();
    require(eventually([&] { return !host.sent("OnParvoCorruption").empty(); }), "the report");
    cycles(10);

    EXPECT_THAT(describe(host.sent("OnParvoCorruption")), ElementsAre(corruptionReport("MERIX_ACKNOWLEDGEMENT_MISS")));
    EXPECT_THAT(host.log.texts(50),
                testing::Contains(testing::StartsWith("Failed to launch Merix. Error Code: ")).Times(4));
    EXPECT_EQ(logged(30, "LoadTimeLogs: Inside _waitForAckThreadFn Merix already down"), 4);
}

TEST_F(ServiceTest, AnAcknowledgementOrARefreshForgivesMissedAcknowledgements) {
    // Three misses are as many as can be made up for by a relaunch, and a fourth in the same count
    // would bring the report.
    const auto missThree = [this] {
        for (int miss = 1; miss <= 3; ++miss) {
            missAcknowledgement();
            awaitServices(1);
        }
        awaitWaits({15s, 45s});
    };
    start();
    missThree();
    EXPECT_EQ(send("PeriodicRefresh"), "Success");
    missThree();
    acknowledge();

    // A crash after the announcement opens yet another count of missed acknowledgements. The
    // launches are 1 at the start, 3 before the refresh, 3 after it, 1 for the crash and 3 more,
    // which makes 11.
    crash();
    cycles(4);
    awaitServices(1);
    missThree();
    EXPECT_EQ(launches(), 11);
    EXPECT_FALSE(host.log.mentions("corruption"));
}

TEST_F(ServiceTest, OneThatHangsIsKilledWithTheBrokerInTheFourthCycle) {
    start();
    acknowledge();
    IdleProcess broker(sandbox, "idle/KavrinIPCBroker");
    const int hung = services().at(0);
    // A stopped process still exists but answers nothing, so it looks like one that hangs. Unlike
    // a crashed one, it has to be killed before the relaunch.
    kill(hung, SIGSTOP);

    cycles(3);
    EXPECT_THAT(traffic(), ElementsAre(kPing, kPing, kPing));
    EXPECT_THAT(services(), ElementsAre(hung));

    // cycles(1) would fail here, because the fourth cycle does not go back to its 15 s wait but
    // into the pauses after the kill.
    ASSERT_TRUE(clock.elapse(15s));
    sitOutPauses();
    awaitServices(1);
    awaitWaits({15s, 45s});
    EXPECT_EQ(broker.endingSignal(), SIGKILL);
    EXPECT_THAT(traffic(), ElementsAre(kPing, kRelease, restartNotice()));
    EXPECT_EQ(sandbox.callsOf("Merix"), std::vector<Arguments>(2, {kWaitArgument}));
    EXPECT_EQ(logged(50,
                     "LoadTimeLogs: Merix seems to be hanged. No response upon pinging.. Merix/Torvel issue..."
                     "Killing Merix & Torvel"),
              1);

    // The new one is not pinged before it has announced itself.
    cycles(1);
    EXPECT_THAT(traffic(), IsEmpty());
}

TEST_F(ServiceTest, OneThatKeepsCrashingIsRelaunchedWithoutPausesUntilTheLimitSinceTheLastRefresh) {
    start();
    acknowledge();
    IdleProcess broker(sandbox, "idle/KavrinIPCBroker");
    crash();
    // The process is already gone, so the loop stays in its 15 s rhythm without any 3 s pause. Its
    // fourth cycle releases the waiting requests and tells the page about the relaunch.
    cycles(4);
    EXPECT_THAT(traffic(), ElementsAre(kPing, kPing, kPing, kRelease, restartNotice()));
    EXPECT_EQ(logged(30, "LoadTimeLogs : PingMissCount crosses pingMissThreshold. Launching Merix Service Executable"),
              1);
    acknowledge();

    // The refresh forgets the relaunch above, so three more are allowed. That makes 1 + 1 + 3 = 5
    // launches. The next crash raises the count to 4 and brings the report instead of a launch,
    // and of the 12 cycles only the first three ping.
    send("PeriodicRefresh");
    for (int relaunch = 1; relaunch <= 3; ++relaunch)
        crashAndComeBack();
    crash();
    cycles(12);

    EXPECT_THAT(traffic(), ElementsAre(kPing, kPing, kPing, corruptionReport("MERIX_PING_MISS")));
    EXPECT_EQ(launches(), 5);
    EXPECT_EQ(logged(10, "LoadTimeLogs:Merix Launch Count due to Ping Miss => 4"), 1);
    EXPECT_EQ(logged(50, "PingMiss more than threshold. Looks like Merix is crashing continuously"), 1);
    // The broker is not touched when the service crashes, in contrast to a hang or a missing
    // acknowledgement, where it is killed as well.
    EXPECT_EQ(broker.endingSignal(), SIGUSR1);
}

TEST_F(ServiceTest, AnUpdateSuspendsTheCountOfMissedPings) {
    start();
    acknowledge();
    crash();
    // Two misses are on the count when the update begins. The five cycles during the update add
    // none, and they do not clear it either: after the cancel one more ping makes three, and the
    // cycle after that relaunches.
    cycles(2);
    traffic();

    EXPECT_EQ(send("SUUpdateSelected"), "");
    cycles(5);
    EXPECT_THAT(traffic(), IsEmpty());
    EXPECT_EQ(logged(10, "Pinging is not enabled,returning from sendPeriodicPingMessageToService"), 5);

    EXPECT_EQ(send("SUUpdateCanceled"), "");
    cycles(2);
    EXPECT_THAT(traffic(), ElementsAre(kPing, kRelease, restartNotice()));
    awaitServices(1);
}

TEST_F(ServiceTest, AServiceThatStartsDuringAnUpdateIsNotPingedUntilTheUpdateIsCanceled) {
    start();
    EXPECT_EQ(send("SUUpdateSelected"), "");
    // The announcement would normally switch pinging on, but the update takes precedence and the
    // cycles stay silent until it is canceled.
    acknowledge();
    cycles(3);
    EXPECT_THAT(traffic(), IsEmpty());

    EXPECT_EQ(send("SUUpdateCanceled"), "");
    cycles(1);
    EXPECT_THAT(traffic(), ElementsAre(kPing));
}

// The misses that led to the report are over with it: a service that announces itself afterwards starts a new count.
TEST_F(ServiceTest, AServiceThatStartsAfterTheReportIsPingedAfresh) {
    start();
    acknowledge();
    for (int relaunch = 1; relaunch <= 3; ++relaunch)
        crashAndComeBack();
    crash();
    cycles(4);
    ASSERT_EQ(host.sent("OnParvoCorruption").size(), 1);
    traffic();

    // This process is started by the test and not by supervision. With the old misses still
    // counted, the next cycle would act on them instead of sending a plain ping.
    IdleProcess started(sandbox, "idle/Merix");
    EXPECT_EQ(send("any.tirra.app.Launched"), "Success");
    traffic();
    ASSERT_TRUE(clock.elapse(15s));
    EXPECT_TRUE(eventually([&] { return clock.waitsOf(15s) == 1; }));
    EXPECT_THAT(traffic(), ElementsAre(kPing));
    EXPECT_EQ(services().size(), 1);
}

TEST_F(ServiceTest, ARelaunchWaitsFiveSecondsForOneThatWillNotDie) {
    start();
    acknowledge();
    crash();
    // Processes are counted without regard to case, but killed by their exact name.
    std::optional<IdleProcess> survivor(std::in_place, sandbox, "idle/merix");
    const auto reachTheKill = [this] {
        cycles(3);
        require(clock.elapse(15s), "the fourth cycle");
        sitOutPauses();
        // After the pauses the module counts the processes once a second, five times at most. Four
        // of those waits are passed here, and the fifth is left to the caller.
        for (int poll = 1; poll <= 4; ++poll)
            require(clock.elapse(1s), "a pause between two counts");
        awaitWaits({1s});
    };

    reachTheKill();
    // The process is still there after the fifth second, so the relaunch is given up. The requests
    // are released, but nothing is launched and the page gets no notice. The loop returns to its
    // 15 s wait and tries again after the next misses.
    ASSERT_TRUE(clock.elapse(1s));
    awaitWaits({15s});
    EXPECT_EQ(logged(40, "Could not kill already running Lumivo Service instance!"), 1);
    EXPECT_THAT(traffic(), ElementsAre(kPing, kPing, kPing, kPing, kRelease));
    EXPECT_EQ(launches(), 1);

    reachTheKill();
    // The process disappears during the last second, which is just in time for the relaunch to go
    // ahead.
    survivor.reset();
    ASSERT_TRUE(clock.elapse(1s));
    awaitWaits({15s, 45s});
    awaitServices(1);
    EXPECT_EQ(logged(40, "LoadTimeLogs : Merix is running. trying to kill it."), 2);
    EXPECT_EQ(traffic().back(), restartNotice());
}

TEST_F(ServiceTest, AWatchThatIsReplacedDoesNothingMore) {
    start();
    crash();
    // The first watch now has 5 of its 45 seconds left. The new launch replaces it, and the two
    // cycles below take the clock 30 s further. That is past the old watch's end but short of the
    // new one's, so any reaction would be the old watch's.
    clock.advance(40s);
    awaitWaits({15s, 45s});
    send("StartWorkflow", startWorkflowData());
    // The loader stands in for the new view's page until that has loaded.
    send("JSLoadComplete");
    awaitServices(1);
    awaitWaits({15s, 45s});

    cycles(2);
    EXPECT_EQ(clock.waits(), (Waits{15s, 45s}));
    finalizeModule();
    EXPECT_FALSE(host.log.mentions("Wait Timed out"));
    EXPECT_FALSE(host.log.mentions("Got Acknowledgement"));
    EXPECT_EQ(launches(), 2);
}

TEST_F(ServiceTest, AnAcknowledgementThatComesAsTheWatchEndsSparesTheService) {
    Gate gate;
    // The gate sits between the end of the watch's wait and its decision. An announcement that
    // arrives there has to be seen by one more look at the state, or a service that works would be
    // killed.
    host.log.whenLogged("Inside _waitForAckThreadFn Merix running", [&] { gate.pass(); });
    start();
    ASSERT_TRUE(clock.elapse(45s) && gate.awaitArrival());
    EXPECT_EQ(send("any.tirra.app.Launched"), "Success");
    gate.open();

    awaitWaits({15s});
    EXPECT_FALSE(host.log.mentions("Wait Timed out"));
    EXPECT_EQ(services().size(), 1);
    EXPECT_EQ(launches(), 1);
}

TEST_F(ServiceTest, ARelaunchThatTheQuitOvertakesTellsThePageNothing) {
    start();
    acknowledge();
    crash();
    Gate gate;
    // The relaunch is stopped at its launch line and the quit runs in full meanwhile. When it goes
    // on, it has to end its thread and must not send the restart notice to the page.
    host.log.whenLogged("Launch Process With Task", [&] { gate.pass(); });
    cycles(3);
    ASSERT_TRUE(clock.elapse(15s) && gate.awaitArrival());
    send("QuitUI");
    gate.open();

    EXPECT_TRUE(eventually([&] { return workers() == 0; }));
    EXPECT_THAT(host.sent("MerixRestarted"), IsEmpty());
}

TEST_F(ServiceTest, ThePingLoopLeavesARelaunchToTheWatchThatIsAtIt) {
    Gate gate;
    host.log.whenLogged("Wait Timed out", [&] { gate.pass(); });
    start();
    // Canceling an update switches pinging on although the service has not announced itself. The
    // three cycles add up to 45 s, so the ping loop reaches its limit just as the watch runs out.
    send("SUUpdateCanceled");
    cycles(3);
    ASSERT_TRUE(gate.awaitArrival());

    // While the watch is held at its relaunch, the loop keeps its rhythm but does not ping or
    // launch. The fourth ping in the traffic is the one between the watch's two pauses, and there
    // is a single relaunch.
    cycles(2);
    gate.open();
    sitOutPauses();
    awaitServices(1);
    awaitWaits({15s, 45s});
    EXPECT_THAT(traffic(), ElementsAre(kPing, kPing, kPing, kPing));
    EXPECT_EQ(launches(), 2);
}

TEST_F(ServiceTest, TheWatchLeavesARelaunchToThePingLoopThatIsAtIt) {
    Gate gate;
    host.log.whenLogged("PingMissCount crosses", [&] { gate.pass(); });
    start();
    acknowledge();
    crash();
    cycles(3);
    ASSERT_TRUE(clock.elapse(15s) && gate.awaitArrival());

    // With the loop held at its relaunch, a new start launches a second service and a new watch,
    // and that service crashes too. When the watch runs out it must not relaunch as well, so it
    // waits in steps of 1 s until the loop is done.
    send("StartWorkflow", startWorkflowData());
    awaitServices(1);
    crash();
    ASSERT_TRUE(clock.elapse(45s));
    // One worker waits in those 1 s steps and the other stands at the gate.
    awaitWaits({1s}, 1);
    gate.open();
    awaitWaits({15s, 45s});
    awaitServices(1);
    EXPECT_FALSE(host.log.mentions("Wait Timed out"));
    EXPECT_EQ(launches(), 3);
}

TEST_F(ServiceTest, ManyRelaunchesLeaveNoZombieThreadOrDescriptor) {
    const auto held = [] {
        return std::pair(platform::entriesOf("/proc/self/task").size(), platform::entriesOf("/proc/self/fd").size());
    };
    start();
    acknowledge();
    crashAndComeBack();
    // The measurement is taken after one complete relaunch, so that anything a first relaunch sets
    // up for good is already included.
    const auto before = held();

    for (int round = 0; round < 15; ++round) {
        // The refresh clears the counts, without which the rounds would soon end in a report. Each
        // round launches twice, once for the crash and once for the missed acknowledgement, so the
        // total is 2 + 15 * 2 = 32.
        send("PeriodicRefresh");
        crash();
        cycles(4);
        awaitServices(1);
        missAcknowledgement();
        acknowledge();
    }

    EXPECT_EQ(launches(), 32);
    EXPECT_TRUE(eventually([&] { return held().first <= before.first && held().second <= before.second; }));
    // waitpid() gives -1 when the process has no children at all. A zombie would give its process
    // ID and a child that is still running would give 0, so the launched services must not remain
    // children of this process.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// Where supervision stands when the end comes: `pauses` is how many of the pauses after a kill have begun.
struct Moment {
    const char* name;
    bool acknowledged;
    int pauses;
};

// GoogleTest finds this function by the argument's type, and the suite below takes its test names
// from it. The names may therefore contain nothing but letters, digits and underscores.
void PrintTo(const Moment& moment, std::ostream* stream) {
    *stream << moment.name;
}

class ServiceEndTest : public ServiceTest, public testing::WithParamInterface<Moment> {
protected:
    void SetUp() override {
        start();
        if (GetParam().acknowledged) {
            acknowledge();
            cycles(3);
        }
        for (int pause = 0; pause < GetParam().pauses; ++pause) {
            // The first pause begins when the wait that leads to the kill is over: 15 s for the
            // ping loop, which has had three cycles by then, or 45 s for the watch. The second
            // begins 3 s later.
            ASSERT_TRUE(clock.elapse(pause > 0 ? 3s : GetParam().acknowledged ? 15s : 45s));
            ASSERT_TRUE(eventually([&] { return clock.waitsOf(3s) == 1; }));
            awaitServices(0);
        }
        // With no pause begun, the service is still alive and must stay so. Otherwise the list is
        // empty and must stay empty. Clearing the log removes the launch line of start(), which
        // the checks below would find.
        survivors_ = services();
        host.take();
        host.log.clear();
    }

    void expectNothingWasDone() {
        EXPECT_THAT(host.sent(kPingName), IsEmpty());
        EXPECT_THAT(host.sent("MerixRestarted"), IsEmpty());
        EXPECT_FALSE(host.log.mentions("Launch Process"));
        EXPECT_EQ(services(), survivors_);
    }

private:
    std::vector<int> survivors_;
};

// The clock stands still, so a finalize that sat anything out would never return.
TEST_P(ServiceEndTest, FinalizeCutsEveryWaitShort) {
    finalizeModule();
    EXPECT_THAT(clock.waits(), IsEmpty());
    EXPECT_EQ(logged(30, "Inside ~MerixManager. End"), 1);
    expectNothingWasDone();

    // A start that comes after the end must not launch anything either.
    send("StartWorkflow", startWorkflowData());
    EXPECT_FALSE(host.log.mentions("Launch Process"));
}

TEST_P(ServiceEndTest, OnceQuittingHasBegunNothingIsKilledLaunchedOrPinged) {
    send("QuitUI");
    // Canceling an update normally switches pinging on, so it is sent here to show that it no
    // longer does once the quit has begun.
    send("SUUpdateCanceled");
    EXPECT_TRUE(eventually([&] {
        // The clock is moved again and again, because a thread that leaves one wait may enter
        // another before it ends. The minute is longer than any of the waits used here.
        clock.advance(1min);
        return workers() == 0;
    }));
    expectNothingWasDone();
}

INSTANTIATE_TEST_SUITE_P(
    , ServiceEndTest,
    testing::Values(Moment{"BeforeTheAcknowledgement", false, 0}, Moment{"InTheWatchsFirstPause", false, 1},
                    Moment{"InTheWatchsSecondPause", false, 2}, Moment{"BeforeTheFourthCycle", true, 0},
                    Moment{"InTheLoopsFirstPause", true, 1}, Moment{"InTheLoopsSecondPause", true, 2}),
    testing::PrintToStringParamName());

}  // namespace
