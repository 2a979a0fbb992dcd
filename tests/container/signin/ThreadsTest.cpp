// Requests, page events, the load timer and finalize() meeting on different threads.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <set>
#include <thread>

#include "platform/desktop/Application.h"
#include "tests/container/signin/SignInTest.h"
#include "tests/support/Transcript.h"
#include "tests/support/ViewRequest.h"

namespace signin {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kThreads = 4;

std::set<std::filesystem::path> threadsOfProcess() {
    return {std::filesystem::directory_iterator("/proc/self/task"), {}};
}

// The threads that `work` started and that still run when it returns.
std::set<std::filesystem::path> threadsStartedBy(const std::function<void()>& work) {
    const std::set<std::filesystem::path> earlier = threadsOfProcess();
    work();
    std::set<std::filesystem::path> started = threadsOfProcess();
    std::erase_if(started, [&](const auto& thread) { return earlier.contains(thread); });
    return started;
}

bool oneHasEnded(const std::set<std::filesystem::path>& threads) {
    return !std::ranges::includes(threadsOfProcess(), threads);
}

// Its engine lives on the main thread, as a real one does: whoever sends it a view request waits for that thread.
class SignInThreads : public SignInTest {
protected:
    struct Engine {
        platform::Application loop;
        std::atomic<bool> wasAskedByAnotherThread = false;
    };

    void SetUp() override {
        SignInTest::SetUp();
        ASSERT_TRUE(engine_->loop.open({}));
        for (const char* request : {"ResizeView", "ShowView", "HideView", "DestroyView"}) {
            host.respond(request, [engine = engine_, main = std::this_thread::get_id()](const MessageObject&) {
                if (std::this_thread::get_id() != main) {
                    engine->wasAskedByAnotherThread = true;
                    engine->wasAskedByAnotherThread.notify_all();
                }
                engine->loop.call([] {});
                return "";
            });
        }
    }

    // Returns with the timer's thread in the middle of its notice, held up until the main thread serves its loop.
    void letTheTimerWaitForTheMainThread() {
        start();
        ASSERT_TRUE(timersComeTo(1));
        host.take();
        clock.advance(kLoadTimeout);
        engine_->wasAskedByAnotherThread.wait(false);
    }

    void onSeveralThreadsAtOnce(const std::function<void(int)>& work) {
        std::latch together(kThreads);
        std::vector<std::future<std::string>> threads(kThreads);
        for (int index = 0; index < kThreads; ++index) {
            threads[index] = std::async(std::launch::async, [&, index] {
                together.arrive_and_wait();
                work(index);
                return std::string();
            });
        }
        for (auto& thread : threads)
            await(std::move(thread));
    }

private:
    std::shared_ptr<Engine> engine_ = std::make_shared<Engine>();
};

TEST_F(SignInThreads, APageEventOnTheMainThreadFollowsAnExpiryThatIsWaitingForThatThread) {
    ASSERT_NO_FATAL_FAILURE(letTheTimerWaitForTheMainThread());
    pageLoads(kType3Page);
    EXPECT_THAT(host.sent("ShowNoNetworkScrim"), IsEmpty());

    ASSERT_TRUE(support::eventually([&] { return host.sent("ShowView").size() == 2; }));
    EXPECT_EQ(told(), noNetwork("view-1") + createType3View(kCompanyPage) + waiting("view-1"));
}

TEST_F(SignInThreads, FinalizeOnTheMainThreadOutlastsAnExpiryThatIsWaitingForThatThread) {
    ASSERT_NO_FATAL_FAILURE(letTheTimerWaitForTheMainThread());
    pageLoads(kType3Page);
    finalizeModule();
    // The expiry went on once finalize() had released the main thread, but the module had ended by then.
    EXPECT_THAT(host.sent("ShowNoNetworkScrim"), IsEmpty());
    EXPECT_THAT(host.sent("CreateView"), IsEmpty()) << "the page event had not had its turn";
}

TEST_F(SignInThreads, AnExpiryIsDroppedWhenTheStepBeforeItEndsTheTimer) {
    const auto timer = threadsStartedBy([&] {
        start();
        ASSERT_TRUE(timersComeTo(1));
    });

    host.respond("PavaHidden", [&](const MessageObject&) {
        clock.advance(kLoadTimeout);
        // The timer's thread queues its expiry behind this step, and ends.
        EXPECT_TRUE(support::eventually([&] { return oneHasEnded(timer); }));
        return "";
    });
    send("CloseSignInView");
    EXPECT_THAT(host.sent("ShowNoNetworkScrim"), IsEmpty());
}

TEST_F(SignInThreads, AStepUnderWayAtFinalizeShowsAndStartsNothingAfterIt) {
    start(kDelegated);
    host.take();
    std::atomic<bool> held = false, released = false;
    host.respond("PavaShown", [&](const MessageObject&) {
        held = true;
        held.notify_all();
        released.wait(false);
        return "";
    });
    auto page = std::async(std::launch::async, [&] {
        pageLoads(kLoginPage);
        return std::string();
    });
    ASSERT_TRUE(support::eventually([&] { return held.load(); }));
    host.take();
    finalizeModule();
    EXPECT_THAT(support::afterTheSave(host), IsEmpty());
    released = true;
    released.notify_all();
    await(std::move(page));
    settle();
    EXPECT_THAT(support::describe(host.take()), IsEmpty());
    EXPECT_THAT(sandbox.settledCallsOf("xdg-open"), IsEmpty());
}

TEST_F(SignInThreads, TheQuitSequenceEndsTheTimer) {
    const auto timer = threadsStartedBy([&] {
        start();
        ASSERT_TRUE(timersComeTo(1));
    });
    send("QuitUI");
    host.take();
    clock.advance(kLoadTimeout);
    // Whether the quit ended it or it expired, its thread is done with it.
    ASSERT_TRUE(support::eventually([&] { return oneHasEnded(timer); }));
    settle();
    EXPECT_THAT(support::describe(host.take()), IsEmpty());
}

TEST_F(SignInThreads, AnExpiryThatWaitsForItsTurnShowsNothingOnceTheApplicationQuits) {
    const auto timer = threadsStartedBy([&] {
        start();
        ASSERT_TRUE(timersComeTo(1));
    });
    host.take();
    host.respond("HideView", [&](const MessageObject&) {
        clock.advance(kLoadTimeout);
        // The timer's thread queues its expiry behind this step, and ends; the quit comes before the expiry's turn.
        EXPECT_TRUE(support::eventually([&] { return oneHasEnded(timer); }));
        send("QuitUI");
        return "";
    });
    send("DialogShown");
    settle();
    EXPECT_THAT(host.sent("ShowWaitingSpinner"), IsEmpty());
    EXPECT_THAT(host.sent("ShowNoNetworkScrim"), IsEmpty());
}

TEST_F(SignInThreads, FinalizeStopsTheTimerAndALateCallbackDoesNothing) {
    start();
    ASSERT_TRUE(timersComeTo(1));
    host.take();
    finalizeModule();
    EXPECT_EQ(clock.waitsOf(kLoadTimeout), 0);
    EXPECT_THAT(host.sent("ShowNoNetworkScrim"), IsEmpty());
    EXPECT_THAT(support::afterTheSave(host), IsEmpty());
    host.log.clear();

    pageLoads(kLoginPage);
    pageLoads(kType3Page);
    pageFails();
    EXPECT_THAT(host.sent(), IsEmpty());
    EXPECT_THAT(host.log.lines(), IsEmpty());
    EXPECT_EQ(type3Window(), nullptr);
}

TEST_F(SignInThreads, TheHostMayCallBackFromInsideASend) {
    host.respond("CreateView", [this](const MessageObject&) {
        support::ViewRequest(host).callback()("OnLoadEnd", kLoginPage.c_str());
        return "view-1";
    });
    host.respond("SignInWorkflowResponse", [](const MessageObject&) { return send("SignInComplete"); });

    start();
    EXPECT_EQ(told(), spinner() + createView(kLoginPage) + waiting("view-1") + shown("view-1") +
                          event("QUENTA_SIGN_IN_LOADED Delegated_Sign_In=False"));
    EXPECT_TRUE(timersComeTo(0));

    pageLoads(kService + "?code=abc");
    EXPECT_EQ(host.sent("DestroyView").size(), 1);
}

TEST_F(SignInThreads, TheSameFinalPageFromSeveralThreadsIsAnsweredOnce) {
    for (int round = 0; round < 10; ++round) {
        reachLoginPage();
        // This one leaves a timer running, which each of the threads then wants to end.
        pageLoads(kService + "delegation_end?internal_url=x");
        onSeveralThreadsAtOnce([&](int) { pageLoads(kService + "?code=abc"); });
        EXPECT_THAT(responses(), ElementsAre("<DeviceToken>abc</DeviceToken>"));
        EXPECT_TRUE(timersComeTo(0));
    }
}

TEST_F(SignInThreads, AStormOfEventsAndExpiriesLeavesAWorkflowThatWorks) {
    // Through the callback of the view made last, so that the events keep reaching a view that there is.
    const auto latestView = [&](const char* event, const std::string& data) {
        support::ViewRequest(host).callback()(event, data.c_str());
    };
    start();
    const std::function<void()> steps[] = {
        [] { send("ShowSignInWorkflow"); },
        [&] { clock.advance(kLoadTimeout); },
        [&] { latestView("CEF_ERROR", "<error><errorMsg>ERR_CONNECTION_REFUSED</errorMsg></error>"); },
        [&] { latestView("OnLoadEnd", kLoginPage); },
        [&] { latestView("OnLoadEnd", kType3Page); },
        [&] { latestView("OnLoadEnd", kCompanyPage); },
        [] { send("HideUI"); },
        [] { send("CloseSignInView"); },
    };
    onSeveralThreadsAtOnce([&](int thread) {
        for (std::size_t step = 0; step < 3 * std::size(steps); ++step)
            steps[(step + 2 * thread) % std::size(steps)]();
    });

    // A timer's thread may still be taking turns, and then takes these too. The page of this start tells its view.
    const std::string page = "https://id.example/final";
    send("ShowSignInWorkflow", "<ZeltViewXml><ZeltUrl>" + page + "</ZeltUrl></ZeltViewXml>");
    ASSERT_TRUE(support::eventually([&] { return support::ViewRequest(host).field("hostHTMLPath") == page; }));
    callback = support::ViewRequest(host).callback();
    pageLoads(page);
    pageLoads(kService + "?code=abc");
    ASSERT_TRUE(support::eventually([&] { return !responses().empty(); }));
    EXPECT_THAT(responses(), ElementsAre("<DeviceToken>abc</DeviceToken>"));
    EXPECT_TRUE(timersComeTo(0));
}

}  // namespace
}  // namespace signin
