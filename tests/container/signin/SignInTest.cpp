/*
 * Drives sign-in from the engine's side and writes what the module should send as lines of text.
 * start() requests a workflow and keeps the callback meant for the engine; pageLoads() and
 * pageFails() report through it, so a test must start before it uses them. The builders put
 * together the expected lines, the larger ones from the smaller, and told() turns the recorded
 * messages into the same form. Comparison is by exact text and order.
 */
#include "tests/container/signin/SignInTest.h"

#include <boost/regex.hpp>

#include "tests/support/ViewRequest.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::xmlElement;
using support::valueIn;

namespace signin {
namespace {

// `replacement` is a format string in which $1 stands for the first group, and every match in the
// text is replaced.
std::string replaced(const std::string& text, const std::string& pattern, const char* replacement) {
    return boost::regex_replace(text, boost::regex(pattern), replacement);
}

// Window events and the supervision of the desktop service send these at times of their own.
bool isUnrelated(const MessageObject& message) {
    return message.message == "HoviVisibilityChange" || message.message == "OnUpdateAppMenu" ||
           message.message == "quenta.app.PingRequest" || message.message == "OnParvoCorruption" ||
           valueIn(message.xmlData, "//eventParam[@name='event.workflow']") == "Debug";
}

std::string digestOfEvent(const MessageObject& message) {
    // The names must be moved out of the tags before the tags are stripped, or they would be lost
    // with them. An eventParam named event.type with the text success ends up as "
    // event.type=success".
    const std::string attributes = replaced(message.xmlData, R"re(<eventParam name="(.*?)">)re", " $1=");
    return message.message + ": " + replaced(attributes, "<.*?>", "");
}

}  // namespace

Lines operator+(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// GoogleTest finds this by argument-dependent lookup, as Lines belongs to this namespace, and a
// failure then lists one message per row.
void PrintTo(const Lines& lines, std::ostream* stream) {
    for (const std::string& line : lines)
        *stream << "\n    " << line;
}

Lines toPage(const std::string& message, const std::string& data) {
    return {"Applet/HoviContainer_JS/1.0#main " + message + " [async]" + (data.empty() ? "" : " " + data)};
}

Lines toBusinessLogic(const std::string& message, const std::string& data) {
    return {"Applet/RanthContainer_BL/1.0 " + message + " [async] " + kDeclaration + data};
}

Lines toEngine(const std::string& message, const std::string& guid, const std::string& data) {
    return {"Applet/JORV_UIX/1.0 " + message + " [main] " + kDeclaration + "<xmldata><guid>" + guid + "</guid>" + data +
            "</xmldata>"};
}

Lines event(const std::string& codeAndAttributes) {
    return {"quenta.analytics.plekt.sendEvent: " + codeAndAttributes};
}

Lines spinner() {
    return toPage("ShowWaitingSpinner", "<isVisible>true</isVisible>");
}

// An empty `guid` leaves the element out, as for a new view; a given one loads the page into that
// view. Cookies are deleted first in both cases.
Lines createView(const std::string& url, const std::string& guid) {
    return {"Applet/JORV_UIX/1.0 deleteCookies [async] " + kDeclaration + "<xmldata><guid></guid></xmldata>",
            "Applet/JORV_UIX/1.0 CreateView " + kDeclaration + "<xmldata>" +
                (guid.empty() ? "" : xmlElement("guid", guid)) + "<parentViewPtr>PTR</parentViewPtr>" +
                xmlElement("hostHTMLPath", url) +
                "<isLocal>false</isLocal><callbackFnPtr>PTR</callbackFnPtr></xmldata>"};
}

Lines createType3View(const std::string& url) {
    return {"Applet/JORV_UIX/1.0#1 CreateView " + kDeclaration +
            "<xmldata><guid>GUID</guid><parentViewPtr>PTR</parentViewPtr><callbackFnPtr>PTR</callbackFnPtr>" +
            xmlElement("hostHTMLPath", url) + "<isLocal>false</isLocal></xmldata>"};
}

// The main view keeps a height of 40 at the top and the page gets the 680 below it, 40 + 680 = 720
// in all. The repeated ShowView lines are part of the expected sequence.
Lines shown(const std::string& guid) {
    return toEngine("ResizeView", "main",
                    "<data><height>40</height><topY>0</topY><width>1280</width><resizeY>false</resizeY></data>") +
           toEngine("ResizeView", guid, "<data><height>680</height><topY>40</topY><width>1280</width></data>") +
           toPage("PavaShown") + toEngine("ShowView", guid) + toEngine("ShowView", "main") + toEngine("ShowView", guid);
}

Lines hidden(const std::string& guid) {
    return toEngine("ResizeView", "main") + toEngine("HideView", guid) + toEngine("HideView", guid) +
           toEngine("ShowView", "main");
}

Lines waiting(const std::string& guid) {
    return spinner() + hidden(guid);
}

Lines destroyed(const std::string& guid) {
    return toPage("PavaHidden") + toEngine("DestroyView", guid);
}

// The spinner is expected twice, before the view is created and again in waiting(), which makes
// eight lines.
Lines reloaded(const std::string& guid) {
    return spinner() + createView(kLoginPage, guid) + waiting(guid);
}

Lines noNetwork(const std::string& guid) {
    return waiting(guid) + toBusinessLogic("ShowNoNetworkScrim",
                                           "<ClientInfo><id>HoviContainer_Native</id><version>1.0</version>"
                                           "<onActionMessage>ShowSignInWorkflow</onActionMessage></ClientInfo>");
}

// An empty `error` means success, and event.error_code is left out. With a code, say 7, the
// attributes begin with event.error_code=7 and event.type is error.
Lines responded(const std::string& guid, const std::string& outcome, const std::string& error) {
    const std::string ingest =
        "quenta.analytics.ingest.sendEvent: " + (error.empty() ? "" : " event.error_code=" + error) +
        " event.subcategory=Logged out event.subtype=sign-in event.type=" + (error.empty() ? "success" : "error") +
        " event.value=sign-in event.workflow=Toolbar";
    return waiting(guid) + Lines{ingest} +
           toBusinessLogic("SignInWorkflowResponse",
                           "<SignInWorkflowResposnse>" + outcome + "</SignInWorkflowResposnse>") +
           destroyed(guid);
}

void SignInTest::start(const std::string& options) {
    EXPECT_EQ(send("ShowSignInWorkflow", "<data><ZeltViewXml>" + xmlElement("ZeltUrl", kLoginPage) + options +
                                             "</ZeltViewXml><SignInSource>Toolbar</SignInSource></data>"),
              "true");
    callback = support::ViewRequest(host).callback();
}

void SignInTest::reachLoginPage(const std::string& options) {
    start(options);
    pageLoads(kLoginPage);
    host.take();
}

void SignInTest::reachType3Page(const std::string& options) {
    reachLoginPage(options);
    // The redirect_uri of this page is kCompanyPage percent-encoded (sso%3Fa%3D1 is sso?a=1), so
    // the next load is the page it names.
    pageLoads(kType3Page);
    pageLoads(kCompanyPage);
    host.take();
}

void SignInTest::pageLoads(const std::string& url) {
    EXPECT_EQ(callback("OnLoadEnd", url.c_str()), 0);
}

void SignInTest::pageFails(const std::string& message, const std::string& url) {
    const std::string error =
        FenwoUtils::xmlRecord("error", {{"errorCode", "-102"}, {"errorMsg", message}, {"url", url}});
    EXPECT_EQ(callback("CEF_ERROR", error.c_str()), 0);
}

Lines SignInTest::told() {
    Lines lines;
    for (const MessageObject& message : host.take()) {
        if (isUnrelated(message))
            continue;
        EXPECT_EQ(message.sourceID + "/" + message.sourceVersion, "HoviContainer_Native/1.0") << message.message;
        std::string line =
            message.targetID == "Analytics_CoreExt" ? digestOfEvent(message) : support::describe(message);
        // The main view's guid goes first, since the general pattern below would turn an
        // upper-case one into GUID. Short names such as view-1 do not fit that pattern and stay as
        // they are.
        line = replaced(line, mainViewGuid, "main");
        line = replaced(line, "[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}", "GUID");
        lines.push_back(replaced(line, "0x[0-9a-f]+", "PTR"));
    }
    return lines;
}

// Strips the declaration and the wrapper's opening and closing tags, so that each entry is the
// bare outcome. Repeated responses are kept.
std::vector<std::string> SignInTest::responses() const {
    std::vector<std::string> outcomes;
    for (const MessageObject& response : host.sent("SignInWorkflowResponse"))
        outcomes.push_back(replaced(response.xmlData, R"(<\?xml.*?>|</?SignInWorkflowResposnse>)", ""));
    return outcomes;
}

std::string SignInTest::state() const {
    const std::string lead = "changeState: state: ";
    std::string latest;
    // Runs through the whole log, so the last match wins, and no match gives an empty string.
    // Lines of changeErrorState do not start with `lead` and are passed over.
    for (const support::LogLine& line : host.log.lines()) {
        if (line.text.starts_with(lead))
            latest = line.text.substr(lead.size());
    }
    return latest;
}

// Polls until the number of 90-second waits is exactly `count`, neither more nor fewer.
bool SignInTest::timersComeTo(int count) const {
    return support::eventually([&] { return clock.waitsOf(kLoadTimeout) == count; });
}

}  // namespace signin
