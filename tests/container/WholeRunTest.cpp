// A run of the application from initialize() to finalize(), with every message that leaves the module.
#include <filesystem>
#include <sstream>

#include <gmock/gmock.h>
#include <sys/utsname.h>

#include "tests/support/Background.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Programs.h"
#include "tests/support/Transcript.h"
#include "tests/support/Widgets.h"

using namespace support;
using namespace support::line;
using testing::ElementsAre;

namespace {

// Relative to the sandbox root. The fixture puts a recording tool at this place, where a real
// program would otherwise have to be.
constexpr char kService[] = "Library/Application Support/Kavrin/Wendo/Merix/Merix.app/Contents/MacOS/Merix";
// Written to a file by the fixture and expected again in the SetQuarlWorkflowID message.
constexpr char kWorkflowId[] = "{11111111-2222-4333-8444-555555555555}";

// Goes through an integer so that a null pointer gives "0x0", the text expected from
// GetMainWindowPtr when there is no view.
std::string pointerText(const void* pointer) {
    std::ostringstream text;
    text << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(pointer);
    return text.str();
}

// A new view names its parent. `recreation` is the part of the address that tells the two kinds apart.
Lines createView(const std::optional<std::string>& parent, const std::string& recreation) {
    // The kernel release is part of the address, so it is read from the machine that runs the
    // test.
    utsname machine{};
    uname(&machine);
    // The first ".." removes the executable's own name and the other three climb directories:
    // "/a/b/c/d/test" leads to "/a". The path is normalized as text, because a file name followed
    // by ".." could not be resolved on disk.
    const auto besideBundle = (std::filesystem::canonical("/proc/self/exe") / "../../../..").lexically_normal();
    // The address is placed inside an XML element, hence "&amp;" between the parameters. Values
    // are percent-encoded on top of that, so "/apps" appears as "%2Fapps".
    const std::string address =
        (besideBundle / "resources/index.html").string() +
        "?mode=Hovi&amp;instanceID=GUID&amp;environment=&amp;appVersion=1.2.3&amp;platform=macarm64&amp;osLocale=en_US"
        "&amp;osVersion=11.0.0%3A64&amp;osKernelVersion=" +
        machine.release + "&amp;clientId=Lumivo_v5_10&amp;logLevel=30&amp;" + recreation +
        "&amp;hoviStartTime=1000&amp;defaultTab=%2Fapps&amp;defaultColorTheme=light";
    // Without a parent the element is left out altogether, not sent empty. A recreated view is
    // expected in that form.
    const std::string data = "<xmldata>" + (parent ? "<parentViewPtr>" + *parent + "</parentViewPtr>" : "") +
                             "<guid>GUID</guid><hostHTMLPath>" + address +
                             "</hostHTMLPath><isLocal>true</isLocal><enableExtensions>true</enableExtensions>"
                             "<enableCommunication>true</enableCommunication><enableDrag>true</enableDrag></xmldata>";
    // The two preferences are asked for before the view is created, since their values go into its
    // address: the theme "light" and the tab "/apps".
    return {getValue("colorThemeFGState", "false"), getValue("defaultTab", "/apps"),
            "Applet/JORV_UIX/1.0 CreateView [main] " + document(data)};
}

// The two applets registered at the start differ only in their id; the rest of the document is the
// same.
std::string registerApplet(const std::string& id) {
    return "Core RegisterApplet [async] " +
           document("<data><type>Applet</type><id>" + id +
                    "</id><instanceID>GUID</instanceID><version>1.0</version><uiEngineAppletID>JORV_UIX"
                    "</uiEngineAppletID><uiEngineAppletVersion>1.0</uiEngineAppletVersion><uiEngineAppletInstanceID>"
                    "UIXInstance</uiEngineAppletInstanceID></data>");
}

// The messages expected from StartWorkflow, in order. `parent` is the pointer text of the view
// that the new page view is to be placed in, or "0x0" when there is none.
Lines startWorkflow(const std::string& parent) {
    // Messages are compared as whole strings, so the blanks inside them count: 72 before each
    // entry and 68 before the closing tag.
    const std::string entry = std::string(72, ' ') + "<msgType sendMessageViaMainThread = \"false\">";
    return joined({
        {
            toPreferences("GetLocalConfigXmlPath", ""),
            getValue("windowSize", "0:0"),
            getValue("windowMode", "normal"),
            getValue("colorTheme", "mirror"),
            "Core/Core/1.0 GetCurrentApplicationVersion",
            "CmdCtr QUENTA.CmdCntr.registerMsg [async] <msgTypes>" + entry + "any.tirra.app.Launched</msgType>" +
                entry + "lumivoui.app.PingResponse</msgType>" + std::string(68, ' ') + "</msgTypes>",
            "Core/Core/1.0 GetCurrentApplicationVersion",
            toAnalytics("SetParvoVersion", "<parvoVersion>1.2.3</parvoVersion>"),
            toAnalytics("SetQuarlWorkflowID", std::string("<quarlWorkflowID>") + kWorkflowId + "</quarlWorkflowID>"),
        },
        createView(parent, "isRecreatedView=false"),
        {
            registerApplet("HoviContainer_JS"),
            registerApplet("HoviNotificationJS"),
            "Applet/JORV_UIX/1.0 ShowView [main] " + document("<xmldata><guid>GUID</guid></xmldata>"),
            ingestEvent({{"event.subcategory", "Initialize"},
                         {"event.subtype", "app"},
                         {"event.type", "launch"},
                         {"event.value", "user-initiated-or-restart"},
                         {"event.workflow", "Launch"}}),
            healthReport("start-workflow"),
        },
    });
}

// `proxyStep` holds what follows a non-empty answer to GetProxyCredentials. It stands between that
// request and StartMerixWorkflow, and stays empty when the host gives no credentials.
Lines serviceStarted(const Lines& proxyStep = {}) {
    return joined({
        {
            toBusinessLogic("quenta.core.AppletUnRegistration"),
            toBusinessLogic("quenta.core.AppletRegistration <applets><applet><appletID>HoviContainer_Native</appletID>"
                            "<appletVersion>1.0</appletVersion><instanceID>native-1</instanceID></applet></applets>"),
            "Core RegisterRemoteAppletsWithPrimary",
            toBusinessLogic("GetProxyCredentials"),
        },
        proxyStep,
        {toBusinessLogic("StartMerixWorkflow [async]")},
    });
}

const std::string kLoaderDuration = ingestEvent({{"event.subcategory", "Hovi Container"},
                                                 {"event.subtype", "log"},
                                                 {"event.type", "success"},
                                                 {"event.value", "N"},
                                                 {"event.workflow", "Debug"},
                                                 {"hovi.event_code", "animation-view-duration"}});

// The count is 11 because ten notices of a terminated process are passed on, and the eleventh is
// reported as an error.
const std::string kRelaunchLimit = ingestEvent({{"event.subcategory", "Hovi Container"},
                                                {"event.subtype", "log"},
                                                {"event.type", "error"},
                                                {"event.workflow", "Debug"},
                                                {"hovi.cef_helper_relaunch_count", "11"},
                                                {"hovi.event_code", "cefHelper-crash"}});

// Drives the module message by message and compares replies and outgoing messages with exact
// lists. The id of the first view is remembered across steps, so later messages can be checked
// against it.
class WholeRun : public ModuleTest {
protected:
    // Both files must exist before a test initializes the module, which is why they are made in
    // the constructor.
    WholeRun() {
        sandbox.addRecordingTool(kService);
        sandbox.write("Users/tester/Library/Application Support/Kavrin/Fenwo/temp_quarl_wid", kWorkflowId);
    }

    // Sends one message as the host and checks its reply, then the messages that it caused. The
    // list must be complete, so an empty one asserts that the step sent nothing.
    void step(const std::string& name, const std::string& data, const std::string& reply, const Lines& sent) {
        SCOPED_TRACE(name);
        std::string actual;
        asHost([&] { actual = send(name, data); });
        EXPECT_EQ(actual, reply);
        expectSent(sent);
    }

    void expectSent(const Lines& sent) {
        // Messages marked [async] may still be under way when the reply is there, so the module is
        // left to settle before they are compared.
        settle();
        for (const MessageObject& message : host.sent()) {
            // Whatever the target, a message must carry the module's own identity as its source.
            EXPECT_THAT((Lines{message.sourceID, message.sourceVersion, message.sourceInstanceID}),
                        ElementsAre("HoviContainer_Native", "1.0", "native-1"));
            // Only the first CreateView sets the id. A recreated view must therefore come with the
            // same id, or the checks below fail for it.
            if (message.message == "CreateView" && mainViewGuid.empty())
                mainViewGuid = valueIn(message.xmlData, "//guid");
            // Messages to the page are addressed by the view's id as their target instance.
            // Messages to JORV_UIX and registrations carry the id in their data instead, except
            // for the one that consists of the proxy credentials alone.
            if (message.targetID == "HoviContainer_JS") {
                EXPECT_EQ(message.targetInstanceID, mainViewGuid);
            } else if (message.targetID == "JORV_UIX" || message.message == "RegisterApplet") {
                EXPECT_THAT(message.xmlData, testing::AnyOf(testing::HasSubstr(mainViewGuid), "<proxy/>"));
            }
        }
        EXPECT_THAT(transcript(host), testing::ElementsAreArray(sent));
    }

    // Calls from the other thread are waited for through result(), so steps never overlap and
    // variables captured by reference are set when the call returns.
    void asHost(const std::function<void()>& call) {
        if (onMainThread)
            call();
        else
            Background(call).result();
    }

    // Tests that do not vary the thread keep this default; EveryHost replaces it in its
    // constructor, before the module is initialized.
    bool onMainThread = true;
};

// nameOfHost() uses these values as indexes into its list of names, so the two must keep the same
// order.
enum class Screen { kWindow, kNoWindowWanted, kNoApplicationObject };

// Whether the host calls on its main thread, whether it calls back in from inside every send, and what is on screen.
class EveryHost : public WholeRun, public testing::WithParamInterface<std::tuple<bool, bool, Screen>> {
protected:
    // `screen` can be used here although it is declared further down, because member initializers
    // run before the constructor's body. The application object is dropped here so that it is
    // already gone when the module is initialized.
    EveryHost() {
        onMainThread = std::get<0>(GetParam());
        if (std::get<1>(GetParam()))
            host.onEverySend(callBackIn);
        if (screen == Screen::kNoApplicationObject)
            desktop.reset();
    }

    // The questions touch all that the module guards, so a lock held across the send would hang them.
    static void callBackIn() {
        // The expected lists are the same with and without this callback, so none of these
        // questions may cause a message of its own. One that did would also bring the callback in
        // again from inside itself.
        for (const char* question : {"IsHoviVisible", "GetMainWindowPtr", "GetCommandLineArguments", "IsHotLaunch",
                                     "GetRanthConfigData", "TopNavDragStart"})
            send(question);
    }

    // The views that the user sees.
    void expectOnScreen(const Lines& views) const {
        // Collected in a fixed order and compared as a list, so a loader left visible beside the
        // page fails the check too.
        Lines shown;
        for (const char* view : {"loaderImageView", "cefContainerView"}) {
            // `desktop` is tested first, because without an application object there are no
            // widgets to look up.
            if (desktop && isShown(view))
                shown.emplace_back(view);
        }
        // Only with a window does the expected list apply; in the other two cases nothing may be
        // shown, whatever the step.
        EXPECT_EQ(shown, screen == Screen::kWindow ? views : Lines{});
    }

    const Screen screen = std::get<2>(GetParam());
};

// Follows one run through start, hiding and showing, a new view, relaunches, repeated crashes,
// quit and finalize. The order of the steps matters, as each depends on the state that the earlier
// ones left behind.
TEST_P(EveryHost, GetsTheSameMessagesInTheSameOrder) {
    const bool wantsWindow = screen != Screen::kNoWindowWanted;
    // Only the exact text "true" keeps the window closed. "TRUE" does not count, so the window
    // opens.
    const std::string start = startWorkflowData({{"closeWindow", wantsWindow ? "TRUE" : "true"}});
    asHost([&] { initializeModule(); });
    step("GetMainWindowPtr", "", "0x0", {});

    // This branch also covers a host without an application object: the reply and the visibility
    // message are the same there, although no window appears.
    if (wantsWindow)
        step("StartCreateWindowWorkflow", start, "true", {visibility(true, "", /*view=*/"")});
    else
        step("StartCreateWindowWorkflow", start, "false", {});
    // Looked up only now because the view is made by the step above. StartWorkflow must name this
    // same pointer as the parent of the page's view.
    const std::string parent = pointerText(desktop ? findWidget("cefContainerView") : nullptr);
    step("GetMainWindowPtr", "", parent, {});
    step("StartWorkflow", start, "true", startWorkflow(parent));
    step("any.tirra.app.Launched", "", "Success", serviceStarted());
    // On a first start the loader stays up after HostLoadComplete. The page takes its place at
    // JSLoadComplete, which also reports how long the loader was shown.
    step("HostLoadComplete", "", "true", {});
    expectOnScreen({"loaderImageView"});
    step("JSLoadComplete", "", "true", {kLoaderDuration});
    expectOnScreen({"cefContainerView"});

    // Both names hide the window with the same effect. The second ShowContainerWindow sends
    // nothing, since visibility is reported only when it changes.
    for (const char* hide : {"HideUI", "HideApplicationUIWindow"}) {
        step(hide, "", "true", {visibility(false, "hidden")});
        step("IsHoviVisible", "", "false", {});
        expectOnScreen({});
        step("ShowContainerWindow", "", "true", {visibility(true)});
        step("ShowContainerWindow", "", "true", {});
        step("IsHoviVisible", "", "true", {});
        expectOnScreen({"cefContainerView"});
    }

    // The request only tells the page to prepare. The new view is created when the page answers
    // with JSCleanupComplete, and the reason given here turns up in its address.
    step("RecreateView", "<data><reason>locale</reason></data>", "true", {toPage("BrowserWillRefresh [async]")});
    step("JSCleanupComplete", "", "true",
         joined({createView(std::nullopt, "isRecreatedView=true&amp;recreateViewReason=locale"),
                 {registerApplet("HoviContainer_JS")}}));
    expectOnScreen({"loaderImageView"});
    // For a recreated view the page is shown at this message already, and the later JSLoadComplete
    // sends no second loader duration.
    step("HostLoadComplete", "<isRecreatedView>true</isRecreatedView>", "true",
         {toBusinessLogic("UILaunchWorkflow [async] <data><isJSOnlyLoadComplete>true</isJSOnlyLoadComplete></data>")});
    expectOnScreen({"cefContainerView"});
    step("JSLoadComplete", "", "true", {});

    step("HideUI", "", "true", {visibility(false, "hidden")});
    // With "showwindow" set to "false" the relaunch is passed on while the window stays hidden.
    // The next relaunch lacks that entry, so the window is shown first and the message passed on
    // after it.
    const std::string quietly = startWorkflowData({{"showwindow", "false"}});
    step("RelaunchWorkflow", quietly, "", {toBusinessLogic("RelaunchWorkflow [async] " + quietly)});
    expectOnScreen({});
    const std::string again = startWorkflowData({{"appletID", "files"}});
    step("RelaunchWorkflow", again, "", {visibility(true), toBusinessLogic("RelaunchWorkflow [async] " + again)});
    expectOnScreen({"cefContainerView"});
    // This size must reappear in the preferences saved at the end of the run.
    if (screen == Screen::kWindow)
        findWidget("mainWindow")->resize(1100, 700);

    // The tab comes from the "appletID" of the last relaunch. When asked again after the crash
    // notices, the module replies with an empty text.
    step("GetDefaultRoute", "", document("<data><TabId>files</TabId></data>"), {});
    // Ten notices are answered with "0" and passed on without ending anything. The eleventh is
    // answered with "1", logs the error and goes through the whole quit sequence.
    for (int notice = 1; notice <= 10; ++notice)
        step("OnRenderProcessTerminated", "<crash/>", "0", {toBusinessLogic("OnRenderProcessTerminated [async]")});
    step("GetDefaultRoute", "", "", {});
    // Without an application object there is nothing that could have terminated, so both checks
    // look at `desktop` first.
    EXPECT_FALSE(desktop && hasTerminated());
    step("OnRenderProcessTerminated", "", "1", joined({{kRelaunchLimit}, quitSequence()}));
    EXPECT_TRUE(!desktop || hasTerminated());
    expectOnScreen({});

    // After the quit a relaunch has no effect, and handleUIQuit agrees without sending anything.
    // QuitUI, however, runs the full sequence again.
    step("RelaunchWorkflow", again, "", {});
    step("handleUIQuit", "", "true", {});
    step("QuitUI", "", "true", quitSequence());

    asHost([&] { finalizeModule(); });
    // The window's size is saved on finalizing. Without a window the size is saved as "0:0", and
    // the view has to be destroyed by a message.
    if (screen == Screen::kWindow) {
        expectSent(savedWindow("1100:700", "normal"));
    } else {
        // No window ends the page's view along with it.
        expectSent(
            joined({savedWindow("0:0", "normal"),
                    {"Applet/JORV_UIX/1.0 DestroyView [main] " + document("<xmldata><guid>GUID</guid></xmldata>")}}));
    }
    // The log must hold exactly these texts at level 50. Without an application object one more is
    // expected, and it comes first because it arises before the crashes.
    Lines errors{"cefHelper relaunch limit exceeded. Unable to launch CEF helper after retries."};
    if (!desktop)
        errors.emplace(errors.begin(),
                       "The host has no application object, so there will be no window, menu or status icon");
    EXPECT_EQ(host.log.texts(50), errors);
}

// Builds a readable and unique test name from the three parameters: false, true and
// kNoWindowWanted give "OtherThreadCallingBackWithoutWindow".
std::string nameOfHost(const testing::TestParamInfo<EveryHost::ParamType>& info) {
    constexpr const char* kScreens[] = {"", "WithoutWindow", "WithoutApplication"};
    const auto& [onMainThread, callsBack, screen] = info.param;
    return std::string(onMainThread ? "MainThread" : "OtherThread") + (callsBack ? "CallingBack" : "") +
           kScreens[static_cast<int>(screen)];
}

// Two threads, with and without calling back, and three kinds of screen make 2 * 2 * 3 = 12 runs
// of the test.
INSTANTIATE_TEST_SUITE_P(WholeRun, EveryHost,
                         testing::Combine(testing::Bool(), testing::Bool(),
                                          testing::Values(Screen::kWindow, Screen::kNoWindowWanted,
                                                          Screen::kNoApplicationObject)),
                         nameOfHost);

TEST_F(WholeRun, AServiceThatIsAlreadyRunningIsGreetedAtOnce) {
    // The process must be running before the module starts, and it lives until the end of the
    // test.
    const IdleProcess running(sandbox, "running/Merix");
    host.reply("GetProxyCredentials", "<proxy/>");
    initializeModule();

    const Lines proxyStep{"Applet/JORV_UIX/1.0 setProxyCredentials <proxy/>",
                          toPage("SetProxyCredentials [async] <proxy/>")};
    // The service's messages follow within this same step, without waiting for
    // any.tirra.app.Launched. No window was created beforehand, so the parent is "0x0".
    step("StartWorkflow", startWorkflowData(), "true", joined({startWorkflow("0x0"), serviceStarted(proxyStep)}));
    step("IsHotLaunch", "", "true", {});
    // Unlike in a start where the service is not yet running, the first HostLoadComplete sends
    // UILaunchWorkflow here. It also ends the hot launch, as the next answer shows.
    step("HostLoadComplete", "", "true",
         {toBusinessLogic("UILaunchWorkflow [async] <data><isJSOnlyLoadComplete>false</isJSOnlyLoadComplete></data>")});
    step("IsHotLaunch", "", "false", {});
}

TEST_F(WholeRun, ThePageMayAnswerFromInsideTheRequestThatReachesIt) {
    // The answers arrive while the module is still inside its own request, before it has the reply
    // that names the view. It must cope with being entered again at that point.
    host.respond("CreateView", [](const MessageObject& request) {
        // Only a new view names a parent, so the element tells it from a recreated one, whose load
        // must be reported with the flag.
        const bool isNew = !valueIn(request.xmlData, "//parentViewPtr").empty();
        send("HostLoadComplete", isNew ? "" : "<isRecreatedView>true</isRecreatedView>");
        send("JSLoadComplete");
        send("ShowWaitingSpinner");
        // The reply names the view.
        return valueIn(request.xmlData, "/xmldata/guid");
    });
    // RecreateView thus leads to the second CreateView from inside the first request, with no
    // further message from the test.
    host.respond("BrowserWillRefresh", [](const MessageObject&) { return send("JSCleanupComplete"); });
    host.respond("OnHandleMenuItemClick", [](const MessageObject&) { return send("QuitUI"); });
    initializeModule();
    send("StartCreateWindowWorkflow", startWorkflowData());
    send("StartWorkflow", startWorkflowData());
    send("RecreateView");
    settle();

    // The id is taken from the first view, yet both spinner messages must carry it: one from the
    // first load, one from the recreated view.
    const std::string guid = valueIn(host.sent("CreateView").front().xmlData, "//guid");
    const std::string spinner = toPage("ShowWaitingSpinner [async] <isVisible>true</isVisible>", guid);
    EXPECT_THAT(describe(host.sent("ShowWaitingSpinner")), ElementsAre(spinner, spinner));
    EXPECT_TRUE(isShown("cefContainerView"));
    EXPECT_FALSE(isShown("loaderImageView"));

    // The page agrees at once, and the window must not come back behind the quit. The reply says that it quits.
    EXPECT_EQ(send("handleUIQuit"), "true");
    EXPECT_TRUE(hasTerminated());
    EXPECT_FALSE(isShown("mainWindow"));
}

TEST_F(WholeRun, AStartAtLoginOpensTheWindowUnlessTheUserHasTurnedThatOff) {
    // The row without a stored value has to come first, because the file that the later rows write
    // stays in place for the rest of the loop. The window stays closed only when both texts match
    // exactly: "true" for the start at login and "false" for the preference. "True" or "False" has
    // no such effect.
    const struct {
        const char* onOSstartup;
        std::optional<std::string> launchAtLogin;
        bool opens;
    } cases[] = {
        {"true", std::nullopt, true}, {"true", "False", true}, {"True", "false", true}, {"true", "false", false}};

    for (const auto& [onOSstartup, launchAtLogin, opens] : cases) {
        SCOPED_TRACE(onOSstartup + (" " + launchAtLogin.value_or("unset")));
        if (launchAtLogin)
            writeFallbackPreferences("example.lumivo.hovi", {{"launchAtLogin", *launchAtLogin}});
        initializeModule();
        EXPECT_EQ(send("StartCreateWindowWorkflow", startWorkflowData({{"onOSstartup", onOSstartup}})),
                  opens ? "true" : "false");
        EXPECT_EQ(findWidget("mainWindow") != nullptr, opens);
        // Ends this run, so that the next row starts from a new module and finds no window left
        // over.
        finalizeModule();
    }
    // The log covers all four runs, and only the last row may have decided against the window.
    EXPECT_EQ(host.log.count(30, "ContainerMessageManager", "closeWindow(), bLaunchatLogin:0"), 1);
    EXPECT_TRUE(ranOnceWith(sandbox, "Merix", {"--onOSstartup=true"}));
}

TEST_F(WholeRun, TheLogTellsItsSteps) {
    initializeModule();
    // RelaunchWorkflow is sent before and after QuitUI: the first brings the window forward, the
    // second must be logged as ignored.
    for (const char* name : {"StartCreateWindowWorkflow", "StartWorkflow", "HostLoadComplete", "JSLoadComplete",
                             "any.tirra.app.Launched", "RelaunchWorkflow", "QuitUI", "RelaunchWorkflow"})
        send(name);

    Lines steps;
    for (const LogLine& entry : host.log.lines()) {
        // Lines from other components are skipped. The rest are reduced to level and text, with a
        // mark for the window's own: "30 window: Creating main application window".
        const bool isWindow = entry.component == "WindowController";
        if (isWindow || entry.component == "ContainerMessageManager")
            steps.push_back(std::to_string(entry.level) + (isWindow ? " window: " : " ") + entry.text);
    }
    EXPECT_THAT(steps, testing::ElementsAreArray({
                           "30 LoadTimeLogs: Starting window creation workflow",
                           "30 window: Creating main application window",
                           "30 window: Created main application window in mode:1",
                           "30 LoadTimeLogs: Starting container workflow",
                           "30 window: Creating CEF main view inside main application window ",
                           "30 window: Created CEF main view inside main application window ",
                           "10 ContainerMessageManager::HostLoadComplete()",
                           "30 window: Inside WindowController::showMainApplicationWindow",
                           "30 window: updateWindowVisibilityOnLaunch: 1",
                           "30 window: Inside WindowController::showMainApplicationWindow",
                           "30 Inside JSLoadComplete...",
                           "30 LoadTimeLogs: Inside OnMerixStartedUp",
                           "30 LoadTimeLogs: End OnMerixStartedUp",
                           "30 RelaunchWorkflow recieved",
                           "30 window: Inside WindowController::showMainApplicationWindow",
                           "30 QuitUI: Gracefully quitting application UI",
                           "30 window: quitLumivo: Hiding application UI",
                           "30 window: quitLumivo: Informing BL about quit",
                           "30 window: quitLumivo: Unregistering applets with Merix",
                           "30 window: quitLumivo: Releasing waiting requests with core",
                           "30 window: quitLumivo: ShuttingDown",
                           "30 window: quitLumivo: Quitting application",
                           "30 RelaunchWorkflow recieved",
                           "30 RelaunchWorkflow. Ignoring relaunch as application is in quit phase",
                       }));
}

}  // namespace
