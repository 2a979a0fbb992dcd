// The development host with the real module, on a screen and in a sandbox of its own, used as a person would use it.
// Each step waits until it can be taken, and throws when it never can. Every test ends with the check that the host
// exits with 0 and leaves no process behind.
#pragma once

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include <QJsonObject>

#include "tests/e2e/Screen.h"
#include "tests/support/Wait.h"

namespace e2e {

struct Page {
    std::string title;
    QPoint origin;  // of its view in the window
};

inline const Page kMainPage{"Hovi"};

class EndToEnd : public testing::Test {
protected:
    EndToEnd();
    void TearDown() override;

    // Starts the host and waits until its page is on show.
    void start(const QStringList& arguments = {});
    void launch(const QStringList& arguments = {});
    void launchAgain(const QStringList& arguments = {});
    void awaitPage();
    void expectCleanEnd();

    void pointAt(const QString& id, const Page& page = kMainPage);
    void click(const QString& id, const Page& page = kMainPage);
    static void clickAt(QPoint position);
    static void press(const QString& keys);
    static void type(const QString& text);

    // An element's text, or a field's value; "" when it is not displayed.
    QString textOf(const QString& id, const Page& page = kMainPage) const;
    void awaitText(const QString& id, const QString& text, const Page& page = kMainPage) const;
    // The title of the window that has the keyboard; "" for none.
    void awaitWindow(const QString& title) const;
    // Waits for a line of the terminal that follows the one last waited for.
    void awaitLine(const std::string& text, std::chrono::seconds patience = support::kPatience);
    static void await(const std::string& what, const std::function<bool()>& condition,
                      std::chrono::seconds patience = support::kPatience);

    support::Sandbox sandbox;
    Screen screen{sandbox};
    std::optional<Program> host;

private:
    QJsonObject element(const QString& id, const Page& page) const;

    std::size_t linesSeenUpTo_ = 0;
};

}  // namespace e2e
