/*
 * Drives the host through real pointer and key events and learns what came of them from the screen
 * and the host's terminal file. The probe in the page writes its reports to that file; element()
 * reads the newest one, and the waits poll it. Nothing may use host before launch() has filled it,
 * and awaitLine() moves a shared position forward, so lines must be awaited in the order they are
 * logged.
 */
#include "tests/e2e/EndToEnd.h"

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <QJsonDocument>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// What the host and the module logged, without the probe's reports.
std::string withoutProbe(const std::string& terminal) {
    std::istringstream lines(terminal);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" probe ") == std::string::npos)
            kept += line + "\n";
    }
    return kept;
}

}  // namespace

EndToEnd::EndToEnd() {
    // Set before launch(), since a child takes its environment when it starts.
    sandbox.setEnvironment("QT_QPA_PLATFORM", "xcb");
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER"})
        sandbox.setEnvironment(name, std::nullopt);
    sandbox.setEnvironment("HOVI_LOG", "trace");
    sandbox.setEnvironment("HOVI_PAGE_SCRIPT", HOVI_PROBE_SCRIPT);
}

void EndToEnd::TearDown() {
    // A test can fail before it has launched anything.
    if (!host)
        return;
    // Without this request the host would run on, and the wait in expectCleanEnd() would give no
    // exit code.
    host->terminate();
    expectCleanEnd();
    if (HasFailure())
        std::cout << withoutProbe(host->output());
}

void EndToEnd::start(const QStringList& arguments) {
    launch(arguments);
    awaitPage();
}

void EndToEnd::launch(const QStringList& arguments) {
    host.emplace(HOVI_HOST_PROGRAM, arguments, sandbox.path("terminal.log"));
    // The new host starts its terminal file afresh, so a position from the former one would skip
    // its first lines.
    linesSeenUpTo_ = 0;
}

void EndToEnd::launchAgain(const QStringList& arguments) {
    // No signal is sent, so this second process must end by itself; if it stays or crashes, there
    // is no exit code and the check fails.
    EXPECT_EQ(Program(HOVI_HOST_PROGRAM, arguments, sandbox.path("second-terminal.log")).exitCode(), 0);
}

void EndToEnd::awaitPage() {
    // The line comes first because only it must be new: after a reload, the last report of the old
    // page could still satisfy the text.
    awaitLine("The page is ready");
    awaitWindow("Hovi");
    awaitText("service", "Running");
}

void EndToEnd::expectCleanEnd() {
    EXPECT_EQ(host->exitCode(), 0);
    // The exit code covers the host alone; its children may take a little longer to go.
    EXPECT_TRUE(support::eventually([&] { return host->processes().empty() && sandbox.processes().empty(); }));
}

// Until the page itself has seen the pointer on the element, so nothing hides or covers that.
void EndToEnd::pointAt(const QString& id, const Page& page) {
    // Only a report written from here on counts, or an earlier visit to the same element would
    // pass for this one.
    const std::size_t before = host->output().size();
    const std::string arrived = "probe " + page.title + " has the pointer on " + id.toStdString() + ".";
    QPoint jiggle(1, 0);
    await("the pointer on " + id.toStdString(), [&] {
        if (host->output().find(arrived, before) != std::string::npos)
            return true;
        // The position is read anew in each round, as the element may appear late or move. With
        // its centre at x = 50, the pointer goes to 49, 51, 49 and so on, so that each attempt is
        // a real movement. Arrival is noticed in a later round.
        if (const QJsonObject target = element(id, page); !target.isEmpty()) {
            const QPointF centre(target["x"].toDouble(), target["y"].toDouble());
            Screen::movePointer(screen.activeFrame().topLeft() + page.origin + centre.toPoint() + (jiggle *= -1));
        }
        return false;
    });
}

void EndToEnd::click(const QString& id, const Page& page) {
    pointAt(id, page);
    Screen::xdotool({"click", "1"});
}

void EndToEnd::clickAt(QPoint position) {
    Screen::movePointer(position);
    Screen::xdotool({"click", "1"});
}

void EndToEnd::press(const QString& keys) {
    Screen::xdotool({"key", keys});
}

void EndToEnd::type(const QString& text) {
    Screen::xdotool({"type", text});
}

QString EndToEnd::textOf(const QString& id, const Page& page) const {
    return element(id, page)["text"].toString();
}

void EndToEnd::awaitText(const QString& id, const QString& text, const Page& page) const {
    // A part of the text is enough, whereas awaitWindow() wants the exact title.
    await('"' + text.toStdString() + "\" in " + id.toStdString(), [&] { return textOf(id, page).contains(text); });
}

void EndToEnd::awaitWindow(const QString& title) const {
    await("the window \"" + title.toStdString() + '"', [&] { return screen.activeTitle() == title; });
}

void EndToEnd::awaitLine(const std::string& text, std::chrono::seconds patience) {
    std::size_t found = std::string::npos;
    await(
        "the line \"" + text + '"',
        [&] { return (found = host->output().find(text, linesSeenUpTo_)) != std::string::npos; }, patience);
    // await() throws unless a match was found, so this is a valid position. A match of 17
    // characters at 100 moves it to 117, and the same text must then be logged again to be found.
    linesSeenUpTo_ = found + text.size();
}

void EndToEnd::await(const std::string& what, const std::function<bool()>& condition, std::chrono::seconds patience) {
    // These conditions read files and run tools, so they are asked at a pace that leaves the processor to the host.
    const auto unhurried = [&] { return condition() || (std::this_thread::sleep_for(20ms), false); };
    if (!support::eventually(unhurried, patience))
        throw std::runtime_error("waited in vain for " + what);
}

QJsonObject EndToEnd::element(const QString& id, const Page& page) const {
    std::string terminal = host->output();
    // With no line break at all, rfind gives npos, which wraps to 0 here and leaves nothing to
    // parse.
    terminal.resize(terminal.rfind('\n') + 1);  // the last line may be half written
    const std::string marker = "probe " + page.title + " shows ";
    const std::size_t report = terminal.rfind(marker);
    if (report == std::string::npos)
        return {};
    const std::size_t start = report + marker.size();
    const std::string json = terminal.substr(start, terminal.find('\n', start) - start);
    // Broken JSON or an unknown id gives an empty object, which callers take as not displayed.
    return QJsonDocument::fromJson(QByteArray::fromStdString(json))[id].toObject();
}

}  // namespace e2e
