/*
 * Tests how the application object passes work to the main thread, what opening, closing and
 * terminating do to objects and waiting callers, and how appearance, the double-click setting and
 * zoom gestures are handled. The test bodies run on the main thread, so work from other threads
 * gets its turn only while the body serves events, as in settle(), eventually() or a Background's
 * result(). Callbacks made with reporting() leave their text in the reports, whose order the tests
 * then compare.
 */
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <list>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QProcess>
#include <QSocketNotifier>

#include "platform/desktop/Application.h"
#include "platform/desktop/Menu.h"
#include "platform/desktop/Panels.h"
#include "platform/desktop/StatusItem.h"
#include "platform/desktop/View.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/support/Forked.h"

namespace platform {
namespace {

using support::Background;
using support::eventually;
using testing::ElementsAre;
using testing::IsEmpty;

using MainQueue = DesktopFixture;
using DesktopApplication = DesktopFixture;

// One object of every kind, each put to use.
struct Everything {
    // Also used on an application that is not open, where construction and the calls in this body
    // have to pass without effect.
    explicit Everything(Application& application)
        : window(application, {.name = "window", .style = WindowStyle::FullSizeContent, .content = {{}, {80, 60}}}, {}),
          view(window, {.frame = {{}, {80, 60}}}),
          menu(application, nullptr),
          item(application, "", nullptr) {
        application.setAppearance(Appearance::Dark);
        menu.replace({{.tag = 0, .title = "File", .submenu = {{{.tag = 1, .title = "Close"}}}}});
        window.show();
    }

    // For an application that is closed or was not opened. Work must be dropped rather than run,
    // and getters must give empty values. The panel and the prompt have to return by themselves,
    // since no user is there to answer them and run() would otherwise hold up the test.
    void expectToDoNothing(Application& application) {
        application.call([] { ADD_FAILURE(); });
        application.post([] { ADD_FAILURE(); });
        window.show();
        menu.setEnabled(1, false);
        EXPECT_EQ(window.frame(), Rect());
        EXPECT_EQ(window.contentView(), nullptr);
        EXPECT_EQ(view.handle(), nullptr);
        EXPECT_FALSE(item.exists());
        EXPECT_EQ(application.visibleFrame(), Rect());
        EXPECT_THAT(FilePanel(application, &window, {}).run(), IsEmpty());
        EXPECT_EQ(CredentialsPrompt(application, {}).run().outcome, CredentialsAnswer::Outcome::Aborted);
    }

    // Members are constructed in this order and destroyed in reverse. The view is made from the
    // window, so the window has to come before it and outlive it.
    Window window;
    View view;
    Menu menu;
    StatusItem item;
};

TEST_F(MainQueue, RunsEachThreadsWorkOnTheMainThreadInItsOrder) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> expected(300);
    std::iota(expected.begin(), expected.end(), 0);

    const auto send = [&] {
        std::vector<int> seen;
        for (const int number : expected) {
            // Work that runs on a wrong thread leaves -1, so the one comparison with the expected
            // numbers covers thread, order and completeness.
            const auto work = [&, number] { seen.push_back(std::this_thread::get_id() == mainThread ? number : -1); };
            // Every tenth item, 9, 19 and so on up to 299, is a call that waits until it has run.
            // As 299 is also the last, all posts before it are done when the loop ends, and none
            // can touch the local vector after the return.
            number % 10 == 9 ? application.call(work) : application.post(work);
        }
        return seen;
    };
    // A list leaves its elements where they are as it grows, while a vector would have to move
    // workers that are already running.
    std::list<Background<decltype(send)>> threads;
    for (int count = 0; count < 4; ++count)
        threads.emplace_back(send);
    for (auto& thread : threads)
        EXPECT_EQ(thread.result(), expected);

    // A call from the main thread runs on the spot, ahead of work already posted. Waiting for its
    // turn would block the very thread that serves the queue.
    application.post(reporting("posted"));
    application.call(reporting("called at once"));
    EXPECT_THAT(settle(), ElementsAre("called at once", "posted"));
}

TEST_F(MainQueue, IsServedWhileItsOwnWorkWaitsForAThread) {
    application.post([&] {
        Background worker([&] { application.call(reporting("called")); });
        // This runs inside an item of the queue, and the queue must still go on, or the worker's
        // call would not return. The item posted below is queued before the worker even starts,
        // hence "posted" before "called".
        Application::serveMainThreadUntil([&] { return worker.isDone(); });
        reports.push_back("waited");
    });
    application.post(reporting("posted"));
    EXPECT_THAT(settle(), ElementsAre("posted", "called", "waited"));
}

TEST_F(MainQueue, HandsAFailureToItsCallerAndCarriesOn) {
    const auto fail = [] { throw std::runtime_error("expected"); };
    // A call has a caller to hand the exception to. A posted failure has none, so it must end
    // there and leave the queue running for the next item.
    EXPECT_THROW(Background([&] { application.call(fail); }).result(), std::runtime_error);
    application.post(fail);
    application.post(reporting("next"));
    EXPECT_THAT(settle(), ElementsAre("next"));
}

TEST_F(MainQueue, HoldsItsOwnerWhileWorkRunsAndDropsWorkOnceItIsGone) {
    Application owned;
    auto owner = std::make_shared<int>();
    const std::weak_ptr<int> watched = owner;
    ASSERT_TRUE(owned.open(owner));

    // The item gives up the test's only reference to the owner. That it still reads "held" shows
    // that the queue has a reference of its own while work runs; once that one goes too, the later
    // post is dropped.
    owned.post([&] {
        owner.reset();
        reports.push_back(watched.expired() ? "gone" : "held");
    });
    owned.post(reporting("too late"));
    ASSERT_TRUE(eventually([&] { return watched.expired(); }));
    // That this returns at all is the check: with the owner gone, a call must not wait for work
    // that will not run.
    Background([&] { owned.call([] {}); }).result();
    EXPECT_THAT(reports, ElementsAre("held"));
}

TEST_F(MainQueue, ClosingReleasesCallersWithoutRunningTheirWork) {
    std::atomic<bool> calling = false;
    application.post(reporting("posted"));
    std::thread caller([&] {
        calling = true;
        application.call(reporting("called"));
    });
    // The flag goes up just before the call, so the close may come ahead of the call or in the
    // midst of it, and must release the caller in both cases. The main thread serves nothing until
    // then, so neither item has run.
    while (!calling)
        std::this_thread::yield();
    application.close();
    caller.join();

    // Opened again so that work left over from before the close would get its chance to run and
    // show in the reports.
    ASSERT_TRUE(application.open({}));
    EXPECT_THAT(settle(), IsEmpty());
}

TEST_F(DesktopApplication, LeavesNothingInTheHostWhicheverThreadClosesIt) {
    application.close();
    // Covers what Everything adds to the host or alters there, down to the palette's window
    // colour. It is first taken after the close above, so the fixture's open application is not
    // part of the baseline.
    const auto census = [] {
        return std::tuple(QApplication::allWidgets().size(), QGuiApplication::allWindows().size(),
                          qApp->findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly).size(),
                          support::statusItem(), QApplication::palette().window().color().rgb());
    };
    const auto before = census();

    const std::function<void()> close = [&] { application.close(); };
    // From the main thread, from another thread, and from the main thread inside an item that
    // another thread is waiting for.
    const std::function<void()> ways[] = {
        close,
        [&] { Background(close).result(); },
        [&] { Background([&] { application.call(close); }).result(); },
    };
    for (const auto& way : ways) {
        const auto objects = Background([&] {
                                 application.open({});
                                 return std::make_unique<Everything>(application);
                             }).result();
        // The panel stays open on a thread of its own, and its widget is awaited so that the close
        // really meets a running panel. The close must then end it with an empty answer.
        Background panel([&] { return FilePanel(application, &objects->window, {}).run(); });
        support::awaitWidget("filePanel");
        // Had nothing been added, the comparison after the close would pass without showing
        // anything.
        ASSERT_NE(census(), before);

        way();
        EXPECT_EQ(census(), before);
        EXPECT_THAT(panel.result(), IsEmpty());
        // The objects outlive the close on purpose: they must be harmless to use and, at the end
        // of the round, to destroy.
        objects->expectToDoNothing(application);
    }
}

// Closing on another thread learns through a pipe that the main thread has left this code. A copy of the host that
// another of its threads forked, and that never becomes a program, may hold that pipe open for as long as it lives.
TEST_F(DesktopApplication, ClosingOnAThreadIsHeldUpByNoForkedCopyOfTheHost) {
    // Held in an optional so that the copies can be killed at a chosen point, before closing's
    // result is fetched.
    std::optional<support::ForkingHost> host(std::in_place, 2000);
    Background closing([&] {
        for (int round = 0; round < 200; ++round) {
            application.open({});
            application.close();
        }
        return true;
    });
    EXPECT_TRUE(eventually([&] { return closing.isDone(); }, std::chrono::seconds(20)));
    // With no copy forked, the 200 rounds would have proved nothing.
    EXPECT_GT(host->stop(), 0U);
    // A close that waited for the copies ends once they are killed.
    host.reset();
    EXPECT_TRUE(closing.result());
}

TEST(DesktopWithoutAHost, ObjectsDoNothingBeforeTheApplicationObjectComesAndAfterItGoes) {
    support::Sandbox sandbox;
    Application application;
    // Opening fails while Qt's application object does not exist, and objects made in that state
    // must stay without effect.
    EXPECT_FALSE(application.open({}));
    Everything(application).expectToDoNothing(application);

    // An optional lets the desktop, and Qt's application object with it, go while the platform
    // objects are still alive.
    std::optional<support::OffscreenDesktop> desktop(sandbox);
    ASSERT_TRUE(application.open({}));
    Everything objects(application);
    EXPECT_TRUE(objects.item.exists());
    desktop.reset();
    Background([&] { objects.expectToDoNothing(application); }).result();
}

TEST_F(DesktopApplication, TerminatingEndsTheHostsLoopThoughNoWindowAgreesToClose) {
    const Everything objects(application);
    // The prompt waits on another thread and leaves the main one free for the host's loop.
    // Terminating has to end both: exec() returns 0 and the prompt answers that it was aborted.
    Background prompt([&] { return CredentialsPrompt(application, {}).run().outcome; });
    // Tied to the prompt's appearance, as terminating has to happen while the loop runs and the
    // prompt is open.
    const support::WhenShown quit("credentialsPrompt", [&] { application.terminate(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(prompt.result(), CredentialsAnswer::Outcome::Aborted);
}

TEST_F(DesktopApplication, AnAppearanceLiesOverTheSystemsWithoutHidingItsChanges) {
    const auto looksDark = [] { return QApplication::palette().window().color().lightness() < 128; };
    application.onSystemThemeChanged(reporting("changed"));

    application.setAppearance(Appearance::Dark);
    EXPECT_TRUE(looksDark());
    // The system's look is kept apart from the one laid over it: the palette is dark by now, yet
    // the system still counts as light.
    EXPECT_FALSE(application.systemIsDark());
    application.setAppearance(Appearance::Light);
    // Appearances set by the application itself must not be reported as changes of the system.
    EXPECT_THAT(settle(), IsEmpty());

    // Stands for a change of the system's theme. It is reported and remembered, but the light
    // appearance stays on top until it is lifted below.
    QApplication::setPalette(QPalette(Qt::black));
    EXPECT_THAT(settle(), ElementsAre("changed"));
    EXPECT_TRUE(application.systemIsDark());
    EXPECT_FALSE(looksDark());
    application.setAppearance(Appearance::System);
    EXPECT_TRUE(looksDark());
}

TEST_F(DesktopApplication, ReadsWhatADoubleClickDoesFromTheUsersDesktop) {
    EXPECT_FALSE(application.minimizesOnDoubleClick());
    sandbox.write("Users/tester/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-titlebar-double-click = minimize\n");
    EXPECT_TRUE(application.minimizesOnDoubleClick());
    // Shade does not minimize, and this file wins over the other one, which still says minimize.
    // The answer changes within one run, so the files are read again for each question.
    sandbox.write("Users/tester/.config/kwinrc", "[Windows]\nTitlebarDoubleClickCommand=Shade\n");
    EXPECT_FALSE(application.minimizesOnDoubleClick());
}

// A schema of the test's own stands in for GNOME's, with `keys` in it.
void installWindowManagerSchema(support::Sandbox& sandbox, const std::string& keys) {
    sandbox.write("usr/share/glib-2.0/schemas/wm.gschema.xml", R"(<schemalist>
  <schema id="org.gnome.desktop.wm.preferences" path="/org/gnome/desktop/wm/preferences/">)" +
                                                                   keys + "</schema></schemalist>");
    // GIO reads schemas only in compiled form, so the XML alone would have no effect.
    ASSERT_EQ(
        QProcess::execute("glib-compile-schemas", {QString::fromStdString(sandbox.path("usr/share/glib-2.0/schemas"))}),
        0);
}

// The entries of this folder are named after thread ids. Comparing ids instead of a count keeps a
// thread that ended from hiding one that was added.
std::set<std::string> threadsOfThisProcess() {
    std::set<std::string> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(entry.path().filename());
    return threads;
}

TEST_F(DesktopApplication, FollowsGnomesChoiceWhereNoFileMakesOne) {
    // The memory backend starts without stored values, so the schema's default is what gets read.
    sandbox.setEnvironment("GSETTINGS_BACKEND", "memory");
    installWindowManagerSchema(
        sandbox, R"(<key name="action-double-click-titlebar" type="s"><default>'minimize'</default></key>)");

    EXPECT_TRUE(application.minimizesOnDoubleClick());
    sandbox.write("Users/tester/.config/gtk-3.0/settings.ini",
                  "[Settings]\ngtk-titlebar-double-click = toggle-maximize\n");
    // The file's toggle-maximize takes precedence over the schema's minimize.
    EXPECT_FALSE(application.minimizesOnDoubleClick());
}

// The user's own choice, kept where GIO's settings keep it, and read with nothing of GIO's left running here.
TEST_F(DesktopApplication, ReadsGnomesChoiceWithoutLeavingAThreadBehind) {
    sandbox.setEnvironment("GSETTINGS_BACKEND", "keyfile");
    // The default is the opposite of the user's stored value, so a true answer can only come from
    // the keyfile.
    installWindowManagerSchema(
        sandbox, R"(<key name="action-double-click-titlebar" type="s"><default>'toggle-maximize'</default></key>)");
    sandbox.write("Users/tester/.config/glib-2.0/settings/keyfile",
                  "[org/gnome/desktop/wm/preferences]\naction-double-click-titlebar='minimize'\n");
    const std::set<std::string> before = threadsOfThisProcess();

    EXPECT_TRUE(application.minimizesOnDoubleClick());
    EXPECT_EQ(threadsOfThisProcess(), before);
}

// A settings tool that never answers holds up neither the main thread nor the asking one for long, and is ended.
TEST_F(DesktopApplication, AsksGnomesToolOffTheMainThreadAndEndsItWhenItDoesNotAnswer) {
    const std::string started = sandbox.path("started");
    // The shell notes its process id and then becomes sleep through exec, which keeps that id, so
    // the number in the file is that of the process to be ended.
    const std::string tool =
        sandbox.write("bin/gsettings", "#!/bin/sh\necho $$ > " + started + "\nexec /bin/sleep 60\n");
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    // The path holds this folder alone, so no real gsettings can be found; the script names sleep
    // by its full path for the same reason.
    sandbox.setEnvironment("PATH", sandbox.path("bin"));
    Background asking([&] { return application.minimizesOnDoubleClick(); });
    // This thread, the main one, serves nothing meanwhile.
    for (int round = 0; round < 2000 && !asking.isDone(); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 2000 pauses of 10 ms, about 20 seconds. The tool sleeps for
    // 60, so being done by now means that it was not waited out.
    ASSERT_TRUE(asking.isDone());
    EXPECT_FALSE(asking.result());
    std::string pid;
    std::ifstream(started) >> pid;
    ASSERT_FALSE(pid.empty());
    // Signal 0 is not delivered and only asks whether the process exists. An ended child that
    // nobody has waited for still exists, so this also shows that it was reaped.
    EXPECT_NE(kill(std::stoi(pid), 0), 0);
}

// GIO ends the process that asks it for a key that the schema lacks.
TEST_F(DesktopApplication, TakesASchemaWithoutTheKeyAsNoChoice) {
    sandbox.setEnvironment("GSETTINGS_BACKEND", "memory");
    // The one key present has minimize as its default, so taking it for the missing key would show
    // as a true answer.
    installWindowManagerSchema(sandbox, R"(<key name="button-layout" type="s"><default>'minimize'</default></key>)");
    EXPECT_FALSE(application.minimizesOnDoubleClick());
}

TEST_F(DesktopApplication, SwallowsZoomGesturesAndNoOthers) {
    struct Listener : QObject {
        // The assignment both notes the event and returns true, which marks it as handled.
        bool event(QEvent*) override { return heard = true; }
        bool heard = false;
    };
    const auto arrives = [](Qt::NativeGestureType type) {
        Listener listener;
        QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, {}, {}, {}, 1, {});
        // Filters on the application object see an event before its receiver does, and sendEvent
        // returns only after delivery. An unheard gesture was therefore swallowed on the way and
        // is not just late.
        QCoreApplication::sendEvent(&listener, &gesture);
        return listener.heard;
    };
    application.swallowZoomGestures();
    EXPECT_FALSE(arrives(Qt::ZoomNativeGesture));
    EXPECT_FALSE(arrives(Qt::SmartZoomNativeGesture));
    EXPECT_TRUE(arrives(Qt::PanNativeGesture));
}

}  // namespace
}  // namespace platform
