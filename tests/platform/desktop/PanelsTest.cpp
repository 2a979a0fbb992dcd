/*
 * Runs file panels and credentials prompts to their end and checks what they answer. A run blocks
 * its caller, so it is started on a background thread while the test acts on the dialog, or an
 * action is set up beforehand that is carried out once a given widget is shown. The answer then
 * comes from the background's result. Cancelling, closing the application and destroying the
 * prompt are other ways for a run to end, and each has its own expected outcome.
 */
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include "platform/desktop/Panels.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace platform {
namespace {

using support::awaitWidget;
using support::Background;
using support::eventually;
using support::findWidget;
using support::WhenShown;
using testing::ElementsAre;
using testing::IsEmpty;
using Outcome = CredentialsAnswer::Outcome;
using Names = std::vector<std::string>;

using DesktopPanel = DesktopFixture;

TEST_F(DesktopPanel, EachKindAnswersWithWhatWasChosenInItsFolder) {
    const std::string folder = sandbox.makeFolder("my földer");
    // The same folder as a percent-encoded address: the space becomes %20 and the two UTF-8 bytes
    // of the umlaut %C3%B6.
    const std::string url = "file://" + sandbox.root() + "/my%20f%C3%B6lder";
    for (const std::string name : {"a.txt", "b c.txt", "inner/d.txt"})
        sandbox.write("my földer/" + name, "");

    const struct {
        FilePanelSettings settings;
        Names typed;
        // The folder is accepted as a path, as an encoded address and as an address with the
        // characters left as they are. A file type does not stop a folder from being chosen. When
        // saving, "new" gets the first type, with its dot not doubled, and without types the name
        // stays as typed.
        Names chosen;
    } cases[] = {
        {{.kind = FilePanelKind::OpenFile, .directory = folder}, {"a.txt"}, {"a.txt"}},
        {{.kind = FilePanelKind::OpenFiles, .directory = url}, {"a.txt", "b c.txt"}, {"a.txt", "b c.txt"}},
        {{.kind = FilePanelKind::OpenFolder, .directory = "file://" + folder, .fileTypes = {"x"}},
         {"inner"},
         {"inner"}},
        {{.kind = FilePanelKind::Save, .directory = folder, .fileTypes = {".pdf", "txt"}}, {"new"}, {"new.pdf"}},
        {{.kind = FilePanelKind::Save}, {folder + "/plain"}, {"plain"}},
    };
    for (const auto& [settings, typed, chosen] : cases) {
        Background panel([this, wanted = settings] { return FilePanel(application, nullptr, wanted).run(); });
        support::chooseInFilePanel(typed);
        Names expected;
        for (const std::string& name : chosen)
            expected.push_back(folder + "/" + name);
        EXPECT_EQ(panel.result(), expected);
        EXPECT_EQ(findWidget("filePanel"), nullptr);
    }
}

TEST_F(DesktopPanel, ShowsItsTextsAndTypesOverItsWindowAndOutlivesIt) {
    Window window(application, mainWindow(), {});
    window.show();
    // The empty type is skipped and the dot of ".jpg" is not repeated, which gives the single
    // filter "*.png *.jpg".
    FilePanel panel(application, &window, {.title = "Pick", .confirmButton = "Take", .fileTypes = {"png", "", ".jpg"}});
    Background run([&] { return panel.run(); });

    const auto& dialog = dynamic_cast<QFileDialog&>(awaitWidget("filePanel"));
    EXPECT_EQ(dialog.windowTitle(), "Pick");
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Take");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"*.png *.jpg"});
    EXPECT_EQ(dialog.geometry().center(), findWidget("window")->geometry().center());

    // The panel is cancelled only after its window has closed, so the run must still be able to
    // end, with no names.
    window.close();
    support::cancelFilePanel();
    EXPECT_THAT(run.result(), IsEmpty());
}

TEST_F(DesktopPanel, EndingASavePanelUnderItsQuestionDoesNotAgreeToReplace) {
    const std::string file = sandbox.write("taken.txt", "");
    FilePanel panel(application, nullptr, {.kind = FilePanelKind::Save});
    Background run([&] { return panel.run(); });
    // Put in place before the name is entered, because naming an existing file raises the question
    // whether to replace it. Cancelling at that moment must yield no name, or the caller would
    // overwrite the file.
    const WhenShown question("qt_msgbox_label", [&] { panel.cancel(); });
    support::chooseInFilePanel({file});
    EXPECT_THAT(run.result(), IsEmpty());
    EXPECT_TRUE(eventually([] { return !findWidget("filePanel"); }));
}

TEST_F(DesktopPanel, ThePromptMasksThePasswordAndShowsNoMarkup) {
    Background run([&] { return CredentialsPrompt(application, {.explanation = "<b>host</b>"}).run(); });
    // Qt labels guess by default whether a text is markup, so each label with a text has to be set
    // to plain text explicitly.
    for (const QLabel* label : awaitWidget("credentialsPrompt").findChildren<QLabel*>())
        EXPECT_TRUE(label->text().isEmpty() || label->textFormat() == Qt::PlainText);
    // Keys go to whatever has the focus, so typing has to wait for the user field.
    ASSERT_TRUE(eventually([] { return findWidget("userField")->hasFocus(); }));

    for (const auto key : {Qt::Key_U, Qt::Key_Tab, Qt::Key_P, Qt::Key_W})
        support::pressKeys(key);
    EXPECT_FALSE(findWidget<QLineEdit>("passwordField")->displayText().contains("pw"));
    // The tab key leads from one field to the other and back, past the buttons.
    support::pressKeys(Qt::Key_Tab);
    EXPECT_TRUE(eventually([] { return findWidget("userField")->hasFocus(); }));
    support::pressKeys(Qt::Key_Return);

    const CredentialsAnswer answer = run.result();
    EXPECT_EQ(answer.outcome, Outcome::Confirmed);
    EXPECT_EQ(answer.user, "u");
    EXPECT_EQ(answer.password, "pw");
}

// Every ending is tried with the run on the main thread and on another one.
TEST_F(DesktopPanel, ARunBlocksOnlyItsCallerHoweverItEnds) {
    std::optional<CredentialsPrompt> prompt;
    // Cancelling and closing are each done directly and from a further thread. The sixth ending
    // destroys the prompt during its run, which must still return an outcome.
    const std::pair<std::function<void()>, Outcome> endings[] = {
        {[] { support::answerCredentialsPrompt("ada", "secret"); }, Outcome::Confirmed},
        {[] { support::click("cancelButton"); }, Outcome::Cancelled},
        {[] { support::pressKeys(Qt::Key_Escape); }, Outcome::Cancelled},
        {[&] { prompt->cancel(); }, Outcome::Cancelled},
        {[&] { Background([&] { prompt->cancel(); }).result(); }, Outcome::Cancelled},
        {[&] { prompt.reset(), application.close(); }, Outcome::Aborted},
        {[&] { Background([&] { application.close(); }).result(); }, Outcome::Aborted},
    };
    for (const bool onMainThread : {true, false}) {
        for (const auto& ending : endings) {
            SCOPED_TRACE(testing::Message() << "ending " << &ending - endings << ", main thread " << onMainThread);
            // Two of the endings close the application, so each round opens it again.
            application.open({});
            prompt.emplace(application, CredentialsPromptTexts{});
            const WhenShown person("credentialsPrompt", [&] {
                support::fillIn("passwordField", "secret");
                // A call from another thread has to be served while the prompt is up, also when
                // the main thread is the one inside run().
                Background([&] { application.call(reporting("served")); }).result();
                ending.first();
            });

            const auto run = [&] { return prompt->run(); };
            const CredentialsAnswer answer = onMainThread ? run() : Background(run).result();
            EXPECT_EQ(answer.outcome, ending.second);
            // The password is filled in before every ending, but only a confirmed prompt may hand
            // it over.
            EXPECT_EQ(answer.password, ending.second == Outcome::Confirmed ? "secret" : "");
            // The list is taken directly, as settle() posts to the application, which may be
            // closed by now.
            EXPECT_THAT(std::exchange(reports, {}), ElementsAre("served"));
            EXPECT_EQ(findWidget("credentialsPrompt"), nullptr);
        }
    }
}

TEST_F(DesktopPanel, ACancelThatRacesTheStartIsNotLost) {
    // A cancel before the run is remembered: run() returns although nobody touches the prompt.
    CredentialsPrompt early(application, {});
    early.cancel();
    EXPECT_EQ(early.run().outcome, Outcome::Cancelled);

    // Both calls start on threads of their own, so either may come first. Repeating raises the
    // chance of meeting both orders.
    for (int round = 0; round < 20; ++round) {
        CredentialsPrompt prompt(application, {});
        Background run([&] { return prompt.run().outcome; });
        const Background cancel([&] { prompt.cancel(); });
        EXPECT_EQ(run.result(), Outcome::Cancelled);
    }
}

}  // namespace
}  // namespace platform
