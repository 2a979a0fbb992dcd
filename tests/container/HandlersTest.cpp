// The handlers that answer a question or pass a request on.
#include <filesystem>

#include <gmock/gmock.h>

#include "applet/HoviContainer.h"
#include "container/AnalyticsManager.h"
#include "container/ContainerMessageManager.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Programs.h"
#include "tests/support/StrictXml.h"
#include "tests/support/Transcript.h"

using namespace std::chrono_literals;
using namespace support;
using namespace support::line;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

using Handlers = ModuleTest;

// One module serves the whole table, so the rows run in order and carry state from one to the
// next. The four Start24Hr rows show this: their reports end in 0, 1, 1 and 2, with the anonymous
// row repeating the 1. Case matters as well, since "Manual" is reported as manual and "manual" as
// auto. The row whose quit succeeds has to stay last, because the others need a module that is
// still running.
TEST_F(Handlers, ReplyAndPassOnWhatTheyAreGiven) {
    // With these two answers set and none for IsPanelHidden, the rows tell a handler that returns
    // the receiver's answer ("masked", "shown", "") from one that replies "true" by itself, as
    // ShowTab does although it sends the same ShowTabSilently.
    host.reply("IsPanelMasked", "masked");
    host.reply("ShowTabSilently", "shown");
    startUp({{"workflow", "a<b"}, {"appletID", "files"}});
    // The closing tag of the outer element is missing while both inner elements are intact. A
    // handler that merely searched the text would still find "workflow" and answer "a<b", or find
    // the flag and quit. The expected replies are "" and "false", so the document has to parse as
    // a whole first.
    const std::string broken = "<a><commandLine>workflow</commandLine><osShuttingDown>true</osShuttingDown>";
    // A row that leaves out `sent` expects an empty transcript, so it also asserts that its
    // handler sent nothing, as with the ChangeTheme rows that are switched off or malformed.
    const struct {
        std::string name, data, reply;
        Lines sent = {};
    } cases[] = {
        {"GetProcessCommandline", "<commandLine>workflow</commandLine>", "a<b"},
        {"GetProcessCommandline", "<commandLine>Workflow</commandLine>", ""},
        {"GetProcessCommandline", broken, ""},
        {"IsPanelMasked", "<p/>", "masked", {toBusinessLogic("IsPanelMasked <p/>")}},
        {"IsPanelHidden", "<p/>", "", {toBusinessLogic("IsPanelHidden <p/>")}},
        {"ShowWaitingSpinner", "", "true", {toPage("ShowWaitingSpinner [async] <isVisible>true</isVisible>")}},
        {"HideWaitingSpinner", "", "true", {toPage("ShowWaitingSpinner [async] <isVisible>false</isVisible>")}},
        {"HideUI", "", "true", {visibility(false, "hidden")}},
        {"ShowTabSilently", "<t/>", "shown", {toPage("ShowTabSilently [async] <t/>")}},
        {"ShowTab", "<t/>", "true", {toPage("ShowTabSilently [async] <t/>"), visibility(true)}},
        {"handleOSClick", "<c/>", "true", {toBusinessLogic("handleOSClick [async] <c/>")}},
        {"ChangeTheme", "<a><changeOnClick>true</changeOnClick></a>", "true", {toPage("OnNativeThemeSet [async]")}},
        {"ChangeTheme", "<a><changeOnClick>false</changeOnClick></a>", "true"},
        {"ChangeTheme", "<a><changeOnClick>true</changeOnClick>", "false"},
        {"AddGlobalParams", "<x", "true", {toAnalytics("quenta.analytics.ingest.addGlobalParams", "<x")}},
        {"RemoveGlobalParams", "<x", "true", {toAnalytics("quenta.analytics.ingest.removeGlobalParams", "<x")}},
        {"Start24HrWorkflow", "Manual", "true", {healthReport("CFU", "manual", "0")}},
        {"Start24HrWorkflow", "manual", "true", {healthReport("CFU", "auto", "1")}},
        {"Start24HrWorkflowForAnonymousUser", "Manual", "true", {healthReport("CFU", "auto", "1")}},
        {"Start24HrWorkflow", "Manual", "true", {healthReport("CFU", "manual", "2")}},
        {"HideUI", "", "true", {visibility(false, "hidden")}},
        {"handleUIQuit",
         broken,
         "false",
         {toPage("OnHandleMenuItemClick [async] <id>kQuitLumivo</id>"), visibility(true)}},
        {"handleUIQuit", "<data><osShuttingDown>true</osShuttingDown></data>", "true", quitSequence()},
    };
    for (const auto& [name, data, reply, sent] : cases) {
        SCOPED_TRACE(testing::Message() << name << ' ' << data);
        EXPECT_EQ(send(name, data), reply);
        // Some messages go out as [async], so a reply can be back before they are recorded.
        // Without this pause a late one would be missing here and turn up in the next row.
        settle();
        EXPECT_EQ(transcript(host), sent);
    }
}

TEST_F(Handlers, EachStartUpDocumentReplacesTheCommandLine) {
    startUp({{"old", "1"}});
    // The first document is cut off, so it changes nothing and the old argument stays. In the
    // second, b occurs twice and its first value wins, and the answer lists a before b although b
    // came first. The third is found one level further down, and its ampersand is decoded on the
    // way in and escaped again on the way out.
    const std::pair<std::string, std::string> cases[] = {
        {"<startWorkflowData><CommandLineArguments><cut>1</cut>", "<old>1</old>"},
        {"<CommandLineArguments><b>1</b><a>2</a><b>3</b></CommandLineArguments>", "<a>2</a><b>1</b>"},
        {"<outer>" + startWorkflowData({{"c", "x&y"}}) + "</outer>", "<c>x&amp;y</c>"},
    };
    for (const auto& [data, arguments] : cases) {
        send("RelaunchWorkflow", data);
        std::string reply = send("GetCommandLineArguments");
        // Indentation in the answer should not matter, so blanks and line breaks go. None of the
        // expected values contains one, so nothing that is compared gets lost.
        std::erase_if(reply, [](char c) { return c == ' ' || c == '\n'; });
        EXPECT_THAT(reply, testing::EndsWith("<CommandLineArguments>" + arguments + "</CommandLineArguments>"));
    }

    // A well-formed document without CommandLineArguments empties the list, whereas the cut-off
    // one above left it alone. The argument c is stored afresh in each round, because the round
    // before has removed it and an empty answer would then prove nothing.
    for (const char* name : {"RelaunchWorkflow", "JSCleanupComplete"}) {
        send("RelaunchWorkflow", startWorkflowData({{"c", "1"}}));
        send(name, "<startWorkflowData><c>1</c></startWorkflowData>");
        EXPECT_EQ(valueIn(send("GetCommandLineArguments"), "//c"), "") << name;
    }
}

// The page gets a credential from the command line as it stands; the log never shows it.
TEST_F(Handlers, ACredentialOnTheCommandLineIsAnsweredButNotLogged) {
    startUp({{"authToken", "abc123"}, {"proxyPassword", "hunter2"}, {"tab", "Home"}});
    EXPECT_EQ(send("GetProcessCommandline", "<commandLine>authToken</commandLine>"), "abc123");
    EXPECT_EQ(send("GetProcessCommandline", "<commandLine>proxyPassword</commandLine>"), "hunter2");
    EXPECT_EQ(send("GetProcessCommandline", "<commandLine>tab</commandLine>"), "Home");
    EXPECT_EQ(valueIn(send("GetCommandLineArguments"), "//authToken"), "abc123");
    // The search is for the values themselves in the whole log, so it covers the lines written
    // during start-up as well as those of the two handlers.
    for (const char* secret : {"abc123", "hunter2"})
        EXPECT_FALSE(host.log.mentions(secret)) << secret;
    // Masking goes by the argument's name: authToken is logged as asterisks while tab keeps its
    // value, so a handler that masked everything would fail here too.
    EXPECT_EQ(host.log.count(30, "ContainerMessageManager", "GetProcessCommandline :: Value for 'authToken' is '****'"),
              1);
    EXPECT_EQ(host.log.count(30, "ContainerMessageManager", "GetProcessCommandline :: Value for 'tab' is 'Home'"), 1);
}

TEST_F(Handlers, ThePageLearnsTheKnownFolders) {
    sandbox.setEnvironment("TMPDIR", sandbox.makeFolder("tmp"));
    initializeModule();
    const auto folder = [](const std::string& name, const std::string& path) {
        return "<PATH_TYPE_" + name + ">" + path + "</PATH_TYPE_" + name + ">";
    };
    const std::string library = sandbox.home() + "/Library";
    const std::string maker = sandbox.path("Library/Application Support/Kavrin");
    // The link has to be resolved first, since the parents of "/proc/self/exe" itself lead nowhere
    // useful. From "/a/b/c/d/test" the three steps up give "/a/b", and APP_DIRECTORY is then
    // expected to be the folder around that, "/a".
    const auto bundle = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
    // The whole document is compared, so order and empty entries count. USER_ROAMING_APPDATA has
    // no path but keeps its element, ULVAR and ULVAR_x86 share one folder, and TEMP and PARVO64
    // are the entries that end in a slash.
    EXPECT_EQ(
        send("GetJSInitData"),
        document("<data><publicPaths>" + folder("USER_LIBRARY", library) +
                 folder("USER_LOCAL_APPDATA", library + "/Application Support") + folder("USER_ROAMING_APPDATA", "") +
                 folder("USER_DOWNLOAD", sandbox.home() + "/Downloads") + folder("ULVAR", maker + "/Ulvar") +
                 folder("ULVAR_x86", maker + "/Ulvar") + folder("TEMP", sandbox.path("tmp/")) +
                 "</publicPaths><privatePaths>" + folder("APP_DIRECTORY", bundle.parent_path()) +
                 folder("PARVO64", sandbox.path("Applications/Utilities/Kavrin Lumivo/")) +
                 folder("WENDO64", maker + "/Wendo") + folder("FENWO_DREL", maker + "/Fenwo") +
                 "</privatePaths></data>"));
}

TEST_F(Handlers, AnswersFollowTheFilesAndProcessesOfTheMachine) {
    // The calls in a braced list run from left to right, so the answers keep fixed positions and
    // can be matched one by one.
    const auto answers = [] {
        return Lines{send("GetServiceConfig"), send("IsRedirectionPresent"), send("GetMovraStatus"),
                     send("GetRanthConfigData")};
    };
    initializeModule();
    EXPECT_THAT(answers(), ElementsAre("", "false", "false", ""));

    // The next steps give each question its own cause: this file for the first, the folder for the
    // second, a running process for the third and the local XML for the fourth. The process object
    // must stay in scope until the answers have been read.
    sandbox.write("Library/Application Support/Kavrin/Fenwo/Configs/ServiceConfig.xml", "<config/>");
    sandbox.makeFolder("Applications/Utilities/Kavrin Lumivo/Redirection/Redirection");
    const IdleProcess movra(sandbox, "bin/MovraProcess");
    const std::string local = sandbox.write(
        "local.xml",
        R"(<RanthConfig><config><namespace name="n"><p name="k">v</p></namespace></config></RanthConfig>)");
    // The module learns the file's path from this answer, so it is set before StartWorkflow goes
    // out. In the result, the namespace n with an entry k of value v has become an element n with
    // a child k.
    host.reply("GetLocalConfigXmlPath", "<output>" + local + "</output>");
    send("StartWorkflow");
    EXPECT_THAT(answers(),
                ElementsAre("<config/>", "true", "true", document("<data><configs><n><k>v</k></n></configs></data>")));
}

TEST_F(Handlers, TheServiceConfigurationIsDeclaredAsWhatItIsSentIn) {
    initializeModule();
    // FF FE is the byte order mark of little-endian UTF-16, and the loop puts a zero byte after
    // each character: "<" becomes 3C 00, and E9 becomes E9 00, which is U+00E9. The second sample
    // holds the same character as the single byte E9 under ISO-8859-1.
    std::string wide = "\xFF\xFE";
    for (const char c : std::string(R"(<?xml version="1.0" encoding="UTF-16"?><config name=")") + "\xE9" + "\"/>")
        wide += {c, '\0'};
    for (const std::string& bytes :
         {wide, std::string("<?xml version='1.0' encoding='ISO-8859-1'?><config name='\xE9'/>")}) {
        sandbox.write("Library/Application Support/Kavrin/Fenwo/Configs/ServiceConfig.xml", bytes);
        const std::string reply = send("GetServiceConfig");
        // A declaration that no longer fitted the bytes of the reply would make a strict parser
        // refuse it or misread the name. Both encodings therefore have to parse and give the same
        // character.
        EXPECT_EQ(support::strictXmlComplaint(reply), std::nullopt) << reply;
        EXPECT_EQ(valueIn(reply, "/config/@name"), "\u00E9");
    }
}

TEST_F(Handlers, TheFileBrowserOpensOnlyWhatExists) {
    initializeModule();
    const std::string folder = sandbox.makeFolder("folder");
    const std::string file = sandbox.write("other/file", "");
    // Each row is refused for a reason of its own: an empty path, an unclosed document, a file
    // where a folder is wanted, the wrong element for LocateFile, and a file that does not exist.
    const std::pair<const char*, std::string> refused[] = {
        {"OpenDirectory", "<dirPath></dirPath>"},
        {"OpenDirectory", "<a><dirPath>" + folder + "</dirPath>"},
        {"OpenDirectory", "<dirPath>" + file + "</dirPath>"},
        {"LocateFile", "<dirPath>" + file + "</dirPath>"},
        {"LocateFile", "<filePath>" + file + ".gone</filePath>"},
    };
    for (const auto& [name, data] : refused)
        EXPECT_EQ(send(name, data), "false") << data;
    // Both refusals look alike to the caller, so the log has to tell an absent path from a
    // document that could not be parsed.
    EXPECT_THAT(host.log.texts(10), Contains("OpenDirectory: dirPath absent in input " + refused[0].second));
    EXPECT_THAT(host.log.texts(10), Contains("OpenDirectory: XmlParsing failed " + refused[1].second));

    EXPECT_EQ(send("OpenDirectory", "<dirPath>" + folder + "</dirPath>"), "true");
    EXPECT_TRUE(ranOnceWith(sandbox, "xdg-open", {folder}));
    EXPECT_EQ(send("LocateFile", "<filePath>" + file + "</filePath>"), "true");
    // The call is recorded by another process and may arrive after the reply. The assertion stops
    // the test here, since the last call would otherwise still be that of OpenDirectory.
    // LocateFile is expected to open the folder that holds the file, not the file.
    ASSERT_TRUE(eventually([&] { return sandbox.callsOf("xdg-open").size() == 2; }));
    EXPECT_THAT(sandbox.callsOf("xdg-open").back(), ElementsAre(sandbox.path("other")));
}

TEST_F(Handlers, AFileBrowserThatCannotBeAskedIsNoSuccess) {
    initializeModule();
    const std::string folder = sandbox.makeFolder("folder");
    const std::string file = sandbox.write("folder/file", "");
    // Both steps are needed. Removing the recorder alone could let a browser installed on the
    // machine be found, and narrowing PATH alone would still find the recorder.
    sandbox.setEnvironment("PATH", sandbox.path("bin"));
    std::filesystem::remove(sandbox.path("bin/xdg-open"));
    // The folder and the file do exist, so "false" can come only from the failed start of the
    // browser and not from the check that the target is there.
    EXPECT_EQ(send("OpenDirectory", "<dirPath>" + folder + "</dirPath>"), "false");
    EXPECT_EQ(send("LocateFile", "<filePath>" + file + "</filePath>"), "false");
    EXPECT_EQ(host.log.count(40, "FileUtils",
                             "Directory at location '" + folder + "' could not be handed to the file browser"),
              1);
    EXPECT_EQ(host.log.count(40, "FileUtils",
                             "LocateFile : File at location '" + file + "' could not be handed to the file browser"),
              1);
}

TEST_F(Handlers, AClickBeforeThePageHasLoadedWaitsItsFullTime) {
    initializeModule();
    // The handler blocks until the clock reaches the end of its wait, and this test is what moves
    // the clock, so the message has to run on another thread. The next line makes sure that the
    // wait has begun before anything else happens.
    auto reply = sendFromThread("handleOSClick", "<c/>");
    EXPECT_TRUE(eventually([&] { return clock.waitsOf(2500ms) == 1; }));
    // Loading the page does not shorten a wait that has already begun: the click is held until the
    // full 2500 ms have passed and is then passed on once.
    send("JSLoadComplete");
    EXPECT_THAT(host.sent("handleOSClick"), IsEmpty());
    EXPECT_TRUE(clock.elapse(2500ms));
    EXPECT_EQ(await(std::move(reply)), "true");
    EXPECT_THAT(describe(host.sent("handleOSClick")), ElementsAre(toBusinessLogic("handleOSClick [async] <c/>")));
}

TEST_F(Handlers, AClickWaitsNoLongerOnceTheApplicationQuitsOrEnds) {
    // The click meets the end at different points: quit and finalize come while it waits, and in
    // the last row the module is gone before the click arrives.
    const struct {
        const char* name;
        std::function<void()> beforeClick, whileWaiting;
    } endings[] = {
        {"quit", [] {}, [] { send("QuitUI"); }},
        {"finalize", [] {}, [this] { finalizeModule(); }},
        {"after finalize", [this] { finalizeModule(); }, [] {}},
    };
    for (const auto& [name, beforeClick, whileWaiting] : endings) {
        SCOPED_TRACE(name);
        initializeModule();
        // Start-up messages are discarded, so that the check after beforeClick() sees just what a
        // finalize sends apart from saving the window.
        host.take();
        beforeClick();
        EXPECT_THAT(afterTheSave(host), testing::IsEmpty());
        auto reply = sendFromThread("handleOSClick", "<c/>");
        const auto replied = [&] { return reply.wait_for(0s) == std::future_status::ready; };
        // After a finalize the handler may reply without waiting at all, so either outcome counts
        // as having got far enough.
        EXPECT_TRUE(eventually([&] { return clock.waitsOf(2500ms) == 1 || replied(); }));
        whileWaiting();
        // The clock stands still.
        EXPECT_TRUE(eventually(replied));
        clock.advance(2500ms);  // for a wait that failed to end, so that its thread does
        EXPECT_EQ(await(std::move(reply)), "true");
        // A module that has ended passes no click on.
        EXPECT_EQ(host.sent("handleOSClick").size(), name == std::string("quit") ? 1u : 0u);
        // For the two finalize rows this is a second call in a row, which has to be harmless. The
        // quit row needs it so that the next round can initialize again.
        finalizeModule();
    }
}

TEST_F(Handlers, TextsFromOutsideAreEscapedWhereTheyGoIntoXml) {
    const std::string odd = "&lt;/a&gt;&amp;";
    const std::string id(35, 'x');
    // The stored ID is raw text, so its first three characters must come out as entities. It is
    // written before the module starts, so that it is found there instead of a new one.
    sandbox.write("Users/tester/Library/Application Support/Kavrin/Fenwo/temp_quarl_wid", "<&>" + id);
    host.reply("GetCurrentApplicationVersion", "</a>&");
    // This value arrives already escaped. It has to be decoded and escaped exactly once: inserted
    // raw it would close an element early, and escaped twice it would start with "&amp;lt;". The
    // AuthGuid is empty so that the UserGuid is used.
    host.reply("GetUserProfileXml", "<profileData><AuthGuid/><UserGuid>" + odd + "</UserGuid></profileData>");
    initializeModule();
    const std::string commandLine =
        "<CommandLineArguments><appletInstanceID>" + odd + "</appletInstanceID></CommandLineArguments>";
    ASSERT_TRUE(::initialize(commandLine.c_str(), host.callbacks()));
    for (const char* name : {"StartWorkflow", "any.tirra.app.Launched", "SignInComplete"})
        send(name);

    // at(0) throws if the message was not sent, so a missing message fails the test instead of
    // reading past the end.
    const auto dataOf = [&](const char* name) { return host.sent(name).at(0).xmlData; };
    EXPECT_EQ(dataOf("SetParvoVersion"), "<parvoVersion>" + odd + "</parvoVersion>");
    EXPECT_EQ(dataOf("SetQuarlWorkflowID"), "<quarlWorkflowID>&lt;&amp;&gt;" + id + "</quarlWorkflowID>");
    EXPECT_THAT(dataOf("quenta.core.AppletRegistration"), HasSubstr("<instanceID>" + odd + "</instanceID>"));
    EXPECT_EQ(dataOf("SetPersonGuid"), "<ranthprefs><pguid>" + odd + "</pguid></ranthprefs>");
}

TEST_F(Handlers, ThePreferencesLearnThePersonByTheAuthGuidElseTheUserGuid) {
    host.reply("SetPersonGuid", "Success");
    initializeModule();
    // The AuthGuid wins wherever it stands, as the third row shows, and an empty one counts as
    // absent. A wrong root element or an unclosed document gives an empty person, yet the message
    // is still sent and the call still returns true.
    const std::pair<std::string, std::string> cases[] = {
        {"<profileData><AuthGuid>A</AuthGuid><UserGuid>U</UserGuid></profileData>", "A"},
        {"<profileData><AuthGuid></AuthGuid><UserGuid>U</UserGuid></profileData>", "U"},
        {"<profileData><UserGuid>U</UserGuid><AuthGuid>A</AuthGuid></profileData>", "A"},
        {"<other><AuthGuid>A</AuthGuid></other>", ""},
        {"<profileData><AuthGuid>A</AuthGuid>", ""},
    };
    for (const auto& [profile, person] : cases) {
        SCOPED_TRACE(profile);
        EXPECT_TRUE(ContainerMessageManager::GetInstance()->setUserProfileInCoreExt(profile));
        EXPECT_THAT(transcript(host), ElementsAre("Applet/RanthPrefs_CoreExt/1.0 SetPersonGuid <ranthprefs><pguid>" +
                                                  person + "</pguid></ranthprefs>"));
    }
    EXPECT_EQ(host.log.count(30, "ContainerMessageManager", "setUserProfileInCoreExt responseXML => Success"),
              static_cast<int>(std::size(cases)));
}

TEST_F(Handlers, ARequestToTheEngineCarriesItsDataOnlyWhenThatIsADocument) {
    initializeModule();
    // The second document is not closed. Embedding it would spoil the whole request, so the
    // request goes out with the GUID alone.
    for (const char* data : {"<data><a>1</a></data>", "<data><a>1</a>"})
        ContainerMessageManager::GetInstance()->sendMessageToJORV("M", data, "G",
                                                                  {.isAsync = true, .mainThread = false});
    const std::string start = "Applet/JORV_UIX/1.0 M [async] " + document("<xmldata><guid>G</guid>");
    EXPECT_THAT(transcript(host), ElementsAre(start + "<data><a>1</a></data></xmldata>", start + "</xmldata>"));
}

TEST_F(Handlers, AnalyticsSendsCodedEventsAndNothingForNoAttributes) {
    initializeModule();
    const auto analytics = AnalyticsManager::GetInstance();
    // Null attributes must be accepted and send nothing, so the transcript at the end holds the
    // third call's event alone.
    analytics->sendIngestAnalytics(nullptr);
    analytics->sendDebugIngestAnalytics(nullptr);
    analytics->sendPlektAnalytics("code", "sub", {{"k", "v"}});
    const std::string event =
        "<event><eventCode>code</eventCode><eventSubCode>sub</eventSubCode><eventParamData>"
        "<eventParam name=\"k\">v</eventParam></eventParamData></event>";
    EXPECT_THAT(transcript(host), ElementsAre(toAnalytics("quenta.analytics.plekt.sendEvent", document(event))));
}

}  // namespace
