#include <filesystem>

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include "tests/support/ModuleRig.h"
#include "tests/support/StrictXml.h"
#include "tests/support/Widgets.h"
#include "utils/xml/XMLText.h"

namespace {

using namespace support;
using FenwoUtils::xmlElement;
using testing::ElementsAre;

const std::string kDeclaration = R"(<?xml version="1.0"?>)";
const std::string kRefused =
    kDeclaration + "<data><status>failed</status><username></username><password></password></data>";
const std::string kPromptRequest = "<message><url>https://proxy.example:8080/path?q</url></message>";

std::string request(const std::string& fields) {
    return "<data><requestId>7</requestId>" + fields + "</data>";
}

// "FilePickerResponse" as it goes back to the page that asked.
std::string response(const std::vector<std::string>& paths, const std::string& requestId = "7") {
    std::string data = "<data><requestId>" + requestId + "</requestId>";
    for (const std::string& path : paths)
        data += "<path>" + path + "</path>";
    return "Applet/HoviContainer_JS/1.0#page-1 FilePickerResponse [async] " + kDeclaration + data + "</data>";
}

class DialogsTest : public ModuleTest {
protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b é.txt", "folder/c.txt"})
            sandbox.write("my filés/" + std::string(name), "");
        startUp();
    }

    static QFileDialog& panel() { return dynamic_cast<QFileDialog&>(awaitWidget("filePanel")); }

    // Since the last look.
    std::vector<std::string> responses() {
        const std::vector<MessageObject> sent = host.sent("FilePickerResponse");
        host.take();
        return describe(sent);
    }

    const std::string folder = sandbox.path("my filés");
    const std::string inFolder = xmlElement("initialDirectoryPath", folder);
};

TEST_F(DialogsTest, TheRequestSaysWhatMayBeChosenAndTheChoiceGoesBackToItsSender) {
    const std::string types = "<fileTypes>txt</fileTypes><more><fileTypes>md</fileTypes></more>";
    const struct {
        const char* message;
        std::string fields;
        QFileDialog::FileMode mode;
        bool filtered;
        std::vector<std::string> chosen;
    } cases[] = {
        {"ShowFilePickerDialog", types, QFileDialog::ExistingFiles, true, {"b é.txt", "a.txt"}},
        {"ShowFilePickerDialog", "<multiSelect>false</multiSelect>", QFileDialog::ExistingFile, false, {"a.txt"}},
        {"ShowFilePickerDialog",
         "<multiSelect>FALSE</multiSelect><onlyFolder>TRUE</onlyFolder>",
         QFileDialog::ExistingFiles,
         false,
         {"a.txt"}},
        {"ShowFilePickerDialog",
         "<multiSelect>true</multiSelect><onlyFolder>true</onlyFolder>" + types,
         QFileDialog::Directory,
         false,
         {"folder"}},
        {"ShowSaveDialog", "<onlyFolder>true</onlyFolder>" + types, QFileDialog::AnyFile, true, {"new.md"}},
    };
    for (const auto& [message, fields, mode, filtered, chosen] : cases) {
        SCOPED_TRACE(fields);
        auto reply = sendFromThread(
            message, request(inFolder + "<windowTitle>Title</windowTitle><promptButton>Take</promptButton>" + fields));
        EXPECT_EQ(panel().windowTitle(), "Title");
        EXPECT_EQ(panel().labelText(QFileDialog::Accept), "Take");
        EXPECT_EQ(panel().fileMode(), mode);
        EXPECT_EQ(panel().nameFilters().contains("*.txt *.md"), filtered);
        EXPECT_EQ(panel().windowHandle()->transientParent(), findWidget("mainWindow")->windowHandle());

        chooseInFilePanel(chosen);
        EXPECT_EQ(await(std::move(reply)), "true");
        std::vector<std::string> paths;
        paths.reserve(chosen.size());
        for (const std::string& name : chosen)
            paths.push_back(folder + "/" + name);
        EXPECT_EQ(host.sent("FilePickerResponse").at(0).sourceInstanceID, "native-1");
        EXPECT_THAT(responses(), ElementsAre(response(paths)));
    }
}

// The page names the panel's button, which is shortened at its end and kept to one line, so the panel fits the screen.
TEST_F(DialogsTest, ThePanelsButtonFitsTheScreenWhateverThePageCallsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string(300, 'P'), std::string(40, 'P') + "\u2026"},
        {"Save\n\nthere\u202e", "Save%0A%0Athere%E2%80%AE"},
        {"Sp\u00e9cial & <b>", "Sp\u00e9cial && <b>"},
    };
    for (const auto& [caption, shown] : cases) {
        auto reply = sendFromThread("ShowSaveDialog", request(inFolder + xmlElement("promptButton", caption)));
        EXPECT_EQ(panel().labelText(QFileDialog::Accept).toStdString(), shown);
        EXPECT_LE(panel().frameGeometry().width(), panel().screen()->availableGeometry().width()) << caption;
        cancelFilePanel();
        EXPECT_EQ(await(std::move(reply)), "true");
    }
}

TEST_F(DialogsTest, AChoiceThatXMLCannotCarryIsLeftOutOfAReplyThatAStrictReaderTakes) {
    for (const char* name : {"a\x01"
                             "b.txt",
                             "esc\x1B.txt"})
        sandbox.write("my filés/" + std::string(name), "");
    auto reply = sendFromThread("ShowFilePickerDialog", request(inFolder));
    chooseInFilePanel(
        {"a\x01"
         "b.txt",
         "a.txt", "esc\x1B.txt"});
    EXPECT_EQ(await(std::move(reply)), "true");

    const std::vector<MessageObject> sent = host.sent("FilePickerResponse");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(strictXmlComplaint(sent[0].xmlData), std::nullopt) << sent[0].xmlData;
    EXPECT_THAT(responses(), ElementsAre(response({folder + "/a.txt"})));
    EXPECT_EQ(host.log.count(40, "ContainerMessageManager",
                             "A chosen path is left out of the reply, since XML can't carry its name: " + folder +
                                 "/a\uFFFD"
                                 "b.txt"),
              1);
}

TEST_F(DialogsTest, AFileTypeThatIsNoPlainExtensionIsLeftOut) {
    const struct {
        std::vector<std::string> types;
        QStringList filters;
        std::string saved;
        std::size_t dropped;
    } cases[] = {
        {{"application/pdf", "txt"}, {"*.txt"}, "report.txt", 1},
        {{"txt/../../evil"}, {"All Files (*)"}, "report", 1},
        {{"..\\evil", "*", "t?t", "[tx]t", "t xt", "\tpdf", "..", "md"}, {"*.md"}, "report.md", 7},
        {{".pdf", "tar.gz"}, {"*.pdf *.tar.gz"}, "report.pdf", 0},
    };
    for (const auto& [types, filters, saved, dropped] : cases) {
        SCOPED_TRACE(testing::PrintToString(types));
        std::string fields = inFolder;
        for (const std::string& type : types)
            fields += xmlElement("fileTypes", type);
        host.log.clear();
        auto reply = sendFromThread("ShowSaveDialog", request(fields));
        EXPECT_EQ(panel().nameFilters(), filters);
        chooseInFilePanel({"report"});
        await(std::move(reply));
        EXPECT_THAT(responses(), ElementsAre(response({folder + "/" + saved})));

        // The open panel leaves out the same, so that it lists what the types that remain allow.
        reply = sendFromThread("ShowFilePickerDialog", request(fields));
        EXPECT_EQ(panel().nameFilters(), filters);
        cancelFilePanel();
        await(std::move(reply));
        EXPECT_THAT(responses(), ElementsAre(response({})));
        EXPECT_EQ(host.log.texts(50).size(), 2 * dropped);
    }
}

TEST_F(DialogsTest, APanelStartsAtAFolderGivenByFileUrlOrPlainPathElseAtItsDefaultPlace) {
    const std::pair<std::string, std::string> starts[] = {
        {"", ""},
        {folder, folder},
        {"file://" + sandbox.root() + "/my%20fil%C3%A9s/folder/", folder + "/folder"},
        {"file://" + folder, folder},
        {folder + "/missing", ""},
        {folder + "/a.txt", ""},
        {"https://example.com" + folder, ""},
    };
    for (const char* message : {"ShowFilePickerDialog", "ShowSaveDialog"}) {
        for (const auto& [text, expected] : starts) {
            auto reply = sendFromThread(message, request(xmlElement("initialDirectoryPath", text)));
            const std::string start = panel().directory().absolutePath().toStdString();
            EXPECT_TRUE(expected.empty() ? std::filesystem::is_directory(start) : start == expected) << text << start;
            cancelFilePanel();
            await(std::move(reply));
        }
    }
}

TEST_F(DialogsTest, AnUnparsableRequestStillOpensItsPanelAndIsAnswered) {
    auto reply = sendFromThread("ShowFilePickerDialog", request("<onlyFolder>true</onlyFolder><unclosed>"));
    EXPECT_EQ(panel().fileMode(), QFileDialog::ExistingFiles);
    cancelFilePanel();
    EXPECT_EQ(await(std::move(reply)), "true");
    EXPECT_THAT(responses(), ElementsAre(response({}, "")));
}

TEST_F(DialogsTest, ThePromptNamesTheHostAndHandsThePasswordToItsCallerAlone) {
    auto reply = sendFromThread("ShowAuthenticationPrompt", kPromptRequest);
    std::vector<std::string> texts;
    for (const QLabel* label : awaitWidget("credentialsPrompt").findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts.push_back(label->text().toStdString());
    }
    EXPECT_THAT(texts, ElementsAre("Authentication required", "proxy.example:8080 asks for a user name and a password.",
                                   "User name", "Password"));
    EXPECT_EQ(findWidget<QAbstractButton>("confirmButton")->text(), "Continue");
    EXPECT_EQ(findWidget<QAbstractButton>("cancelButton")->text(), "Cancel");
    EXPECT_EQ(findWidget<QLineEdit>("passwordField")->echoMode(), QLineEdit::Password);

    answerCredentialsPrompt("zoë", "s3cret <&>");
    EXPECT_EQ(await(std::move(reply)), kDeclaration +
                                           "<data><status>success</status><username>zoë</username>"
                                           "<password>s3cret &lt;&amp;&gt;</password></data>");
    EXPECT_EQ(host.log.count(30, "WindowController", "User clicked OK on native authentication dialog box"), 1);
    EXPECT_FALSE(host.log.mentions("s3cret"));
    EXPECT_THAT(describe(host.sent()), testing::Each(testing::Not(testing::HasSubstr("s3cret"))));

    reply = sendFromThread("ShowAuthenticationPrompt", "");
    answerCredentialsPrompt("", "");
    EXPECT_EQ(valueIn(await(std::move(reply)), "/data/status"), "success");

    // A character that XML can't carry would make the whole reply unreadable.
    reply = sendFromThread("ShowAuthenticationPrompt", kPromptRequest);
    answerCredentialsPrompt("a\x01", "pw\x1B");
    const std::string typed = await(std::move(reply));
    EXPECT_EQ(strictXmlComplaint(typed), std::nullopt) << typed;
    EXPECT_EQ(valueIn(typed, "/data/password"), "pw\uFFFD");

    reply = sendFromThread("ShowAuthenticationPrompt", kPromptRequest);
    fillIn("passwordField", "s3cret");
    click("cancelButton");
    EXPECT_EQ(await(std::move(reply)), kRefused);
    EXPECT_EQ(
        host.log.count(30, "WindowController", "Cancel button clicked on Authentication dialog, skipping credentails"),
        1);
}

// The host and port as the address gives them, never its user or password; a long host is shortened in its middle,
// and the prompt with its fields and buttons stays on the screen.
TEST_F(DialogsTest, ThePromptNamesTheHostAsGivenWithoutCredentialsAndFitsTheScreen) {
    const std::string longHost = std::string(3000, 'h') + ".example:8080";
    const std::pair<std::string, std::string> cases[] = {
        {"host:8080", "host:8080"},
        {"proxy.example:3128", "proxy.example:3128"},
        {"https://alice:S3cret@proxy.example:3128/p@q", "proxy.example:3128"},
        {"alice:S3cret@proxy.example:3128", "proxy.example:3128"},
        {"http://[::1]:8080?a=b@c", "[::1]:8080"},
        // A browser reads a backslash as a slash: the host is the one before it.
        {"https://evil.example\\@good.example/", "evil.example"},
        // A character that would break the line or turn the text around shows as the address carries it.
        {"proxy.example\n\nis your bank:3128", "proxy.example%0A%0Ais your bank:3128"},
        {"https://a\u202e"
         "elpmaxe.evil\u200b:3128/",
         "a%E2%80%AEelpmaxe.evil%E2%80%8B:3128"},
        {"https://" + longHost + "/path", std::string(40, 'h') + "\u2026" + longHost.substr(longHost.size() - 20)},
    };
    for (const auto& [url, shown] : cases) {
        auto reply = sendFromThread("ShowAuthenticationPrompt", "<message>" + xmlElement("url", url) + "</message>");
        const QWidget& prompt = awaitWidget("credentialsPrompt");
        std::vector<std::string> texts;
        for (const QLabel* label : prompt.findChildren<QLabel*>())
            texts.push_back(label->text().toStdString());
        EXPECT_THAT(texts, testing::Contains(shown + " asks for a user name and a password.")) << url;
        EXPECT_THAT(texts, testing::Each(testing::Not(testing::HasSubstr("S3cret"))));
        const QRect screen = prompt.screen()->availableGeometry();
        EXPECT_LE(prompt.frameGeometry().width(), screen.width()) << url;
        for (const char* name : {"userField", "passwordField", "confirmButton", "cancelButton"}) {
            const QWidget* widget = findWidget<QWidget>(name);
            EXPECT_TRUE(prompt.rect().contains(QRect(widget->mapTo(&prompt, QPoint()), widget->size()))) << name;
        }
        click("cancelButton");
        EXPECT_EQ(await(std::move(reply)), kRefused);
    }
}

TEST_F(DialogsTest, EachRequestToCloseEndsTheTopDialogOfItsOwnKind) {
    EXPECT_EQ(send("CloseNativeDialog"), "true");
    EXPECT_EQ(send("RemoveAuthenticationPrompt"), "");

    auto panelReply = sendFromThread("ShowFilePickerDialog", request(inFolder));
    panel();
    send("RemoveAuthenticationPrompt");
    EXPECT_TRUE(isShown("filePanel"));

    // The main thread's own prompt cannot return between these messages.
    const WhenShown whenPrompting("credentialsPrompt", [] {
        send("CloseNativeDialog");
        EXPECT_TRUE(isShown("filePanel") && isShown("credentialsPrompt"));
        send("RemoveAuthenticationPrompt");
        send("CloseNativeDialog");
    });
    EXPECT_EQ(send("ShowAuthenticationPrompt", kPromptRequest), kRefused);
    EXPECT_FALSE(isShown("filePanel"));
    send("CloseNativeDialog");
    EXPECT_EQ(await(std::move(panelReply)), "true");
    EXPECT_THAT(responses(), ElementsAre(response({})));
}

TEST_F(DialogsTest, APanelAskedForWhileItsWindowIsAwayComesWithIt) {
    const std::pair<std::function<void()>, std::function<void()>> pairs[] = {
        {[] { send("HideUI"); }, [] { send("ShowContainerWindow"); }},
        {[] { findWidget("mainWindow")->showMinimized(); }, [] { findWidget("mainWindow")->showNormal(); }},
    };
    for (const auto& [hide, show] : pairs) {
        for (const char* message : {"ShowFilePickerDialog", "ShowSaveDialog"}) {
            SCOPED_TRACE(message);
            hide();
            settle();
            auto reply = sendFromThread(message, request(inFolder));
            ASSERT_TRUE(eventually([] { return findWidget("filePanel") != nullptr; }));
            settle();
            EXPECT_FALSE(isShown("filePanel"));
            show();
            EXPECT_TRUE(eventually([] { return isShown("filePanel"); }));
            cancelFilePanel();
            EXPECT_EQ(await(std::move(reply)), "true");
        }
    }
}

TEST_F(DialogsTest, NotificationsGoToTheHostsMainThreadUnchanged) {
    for (const std::string message :
         {"SendToNotificationCenter", "RemoveFromNotificationCenter", "RemoveAllFromNotificationCenter"}) {
        EXPECT_EQ(send(message, "<not & xml"), "true");
        EXPECT_THAT(describe(host.sent(message)), ElementsAre("ProcessExe " + message + " [async main] <not & xml"));
    }
}

struct DialogKind {
    const char* message;
    const char* widget;
    const char* closingMessage;
    // What a cancelled one gives.
    std::string reply;
    std::vector<std::string> responses;
};

void PrintTo(const DialogKind& kind, std::ostream* stream) {
    *stream << kind.message;
}

// The parameters are the dialog, and whether the main thread itself asks for it.
class OpenDialogTest : public DialogsTest, public testing::WithParamInterface<std::tuple<DialogKind, bool>> {
protected:
    // Once the module has ended, the page that asked is gone, and it is told nothing.
    void expectCancelledBy(const std::function<void()>& ending, bool ends = false) {
        const WhenShown whenShown(kind.widget, [&] {
            EXPECT_EQ(await(sendFromThread("CurrentNotificationIcon")), "4");
            ending();
        });
        const bool onMainThread = std::get<bool>(GetParam());
        expectCancelled(onMainThread ? send(kind.message, data) : await(sendFromThread(kind.message, data)), ends);
    }

    void expectCancelled(const std::string& reply, bool ends = false) {
        EXPECT_EQ(reply, kind.reply);
        EXPECT_EQ(responses(), ends ? decltype(kind.responses){} : kind.responses);
        EXPECT_FALSE(isShown(kind.widget));
    }

    const DialogKind kind = std::get<DialogKind>(GetParam());
    const std::string data = request(inFolder);
};

TEST_P(OpenDialogTest, BlocksOnlyItsCallerUntilItIsClosedFromOutside) {
    expectCancelledBy([this] { await(sendFromThread(kind.closingMessage)); });
    expectCancelledBy([this] { send(kind.closingMessage); });
}

TEST_P(OpenDialogTest, HidesAndComesBackWithItsWindow) {
    const auto shown = [this](bool dialog, bool window) {
        const QWidget* main = findWidget("mainWindow");
        return eventually(
            [&] { return isShown(kind.widget) == dialog && (main->isVisible() && !main->isMinimized()) == window; });
    };
    const std::pair<std::function<void()>, std::function<void()>> pairs[] = {
        {[] { send("HideUI"); }, [] { send("ShowContainerWindow"); }},
        {[] { send("HideApplicationUIWindow"); }, [] { send("ShowTab"); }},
        {[] { findWidget("mainWindow")->showMinimized(); }, [] { findWidget("mainWindow")->showNormal(); }},
    };
    expectCancelledBy([&] {
        for (const auto& [hide, show] : pairs) {
            hide();
            EXPECT_TRUE(shown(false, false));
            show();
            EXPECT_TRUE(shown(true, true));
        }
        send(kind.closingMessage);
    });
}

TEST_P(OpenDialogTest, QuittingCancelsItBeforeAskingAnyoneAndOpensNoOther) {
    host.respond("UIQuitWorkflow", [this](const MessageObject&) {
        EXPECT_FALSE(isShown(kind.widget));
        return "";
    });
    expectCancelledBy([] { send("QuitUI"); });
    expectCancelled(await(sendFromThread(kind.message, data)));
}

TEST_P(OpenDialogTest, FinalizeCancelsItAndOpensNoOther) {
    expectCancelledBy([this] { finalizeModule(); }, /*ends=*/true);
    // A request that comes later is answered as if cancelled, and tells the page nothing.
    EXPECT_EQ(send(kind.message, data), kind.reply);
    EXPECT_FALSE(isShown(kind.widget));
    EXPECT_THAT(describe(host.take()), testing::IsEmpty());
}

TEST_P(OpenDialogTest, SoDoesFinalizeOnAnotherThread) {
    std::future<std::string> finalized;
    expectCancelledBy(
        [&] {
            finalized = std::async(std::launch::async, [this] {
                finalizeModule();
                return std::string();
            });
        },
        /*ends=*/true);
    await(std::move(finalized));
}

INSTANTIATE_TEST_SUITE_P(
    , OpenDialogTest,
    testing::Combine(
        testing::Values(DialogKind{"ShowFilePickerDialog", "filePanel", "CloseNativeDialog", "true", {response({})}},
                        DialogKind{"ShowSaveDialog", "filePanel", "CloseNativeDialog", "true", {response({""})}},
                        DialogKind{"ShowAuthenticationPrompt", "credentialsPrompt", "RemoveAuthenticationPrompt",
                                   kRefused}),
        testing::Bool()),
    [](const auto& test) {
        return std::get<DialogKind>(test.param).message +
               std::string(std::get<bool>(test.param) ? "OnTheMainThread" : "");
    });

}  // namespace
