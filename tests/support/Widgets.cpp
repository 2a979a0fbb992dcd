/*
 * Drives the offscreen desktop by object name: looks a widget up, waits until it is visible, then
 * sends it input or reads its state as text. Actions build on awaitWidget(), which serves events
 * while it waits and throws on a timeout, so a missing widget ends the test with its name. Menus
 * and the status item are not opened for real; their signals are emitted or their actions
 * triggered directly.
 */
#include "tests/support/Widgets.h"

#include <stdexcept>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "tests/support/Wait.h"

namespace support {
namespace {

void require(bool holds, const std::string& what) {
    if (!holds)
        throw std::runtime_error("Expected on the desktop: " + what);
}

void clickPanelButton(QDialogButtonBox::ButtonRole role) {
    // The name edit and the button box are found by type inside the panel, so the panel must be on
    // the screen first.
    auto* box = awaitWidget("filePanel").findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        // Returns straight after the click, so the loop touches no button once the panel has
        // reacted.
        if (box->buttonRole(button) == role)
            return button->click();
    }
}

// Qt writes a literal ampersand in a menu text as "&&", so "A && B" is compared as "A & B".
std::string titleOf(const QAction& action) {
    return action.text().replace("&&", "&").toStdString();
}

std::string outlineOf(const QWidget& menu) {
    std::string outline;
    for (const QAction* action : menu.actions()) {
        outline += outline.empty() ? "" : ", ";
        // A separator is a bare "-", never with the mark of a disabled item.
        outline += action->isSeparator() ? "-" : (action->isEnabled() ? "" : "~") + titleOf(*action);
        if (!action->shortcut().isEmpty())
            outline += " [" + action->shortcut().toString().toStdString() + "]";
        // An item with an empty submenu shows as "Help()", one without a submenu as plain "Help".
        if (action->menu())
            outline += "(" + outlineOf(*action->menu()) + ")";
    }
    return outline;
}

}  // namespace

bool isShown(const char* name) {
    const QWidget* widget = findWidget(name);
    return widget && widget->isVisible();
}

QWidget& awaitWidget(const char* name) {
    require(eventually([&] { return isShown(name); }), name);
    return *findWidget(name);
}

void focus(QWidget& widget) {
    // A widget gets the keyboard only in the active window, so the window is activated before the
    // wait for focus.
    widget.activateWindow();
    widget.setFocus();
    require(eventually([&] { return widget.hasFocus(); }), "the keyboard in " + widget.objectName().toStdString());
}

// Through the window, so that whatever lies on top there, or blocks it, has its say.
void click(const char* name) {
    const QWidget& widget = awaitWidget(name);
    const QWidget* window = widget.window();
    // The position is that of the widget's centre in its window, and the event goes to the window,
    // which decides who gets it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget.mapTo(window, widget.rect().center()));
}

void fillIn(const char* name, const std::string& text) {
    // Casting to a reference throws std::bad_cast when the widget of that name is not a line edit.
    auto& field = dynamic_cast<QLineEdit&>(awaitWidget(name));
    field.selectAll();
    // Inserting over the selection replaces the old text.
    field.insert(QString::fromStdString(text));
}

void pressKeys(QKeyCombination keys) {
    require(eventually([] { return QGuiApplication::focusWindow() != nullptr; }), "an active window");
    QTest::keyClick(QGuiApplication::focusWindow(), keys.key(), keys.keyboardModifiers());
}

std::string imageOf(const char* viewName) {
    const QWidget* view = findWidget(viewName);
    return view ? view->property("image").toString().toStdString() : "";
}

std::string menuOutline() {
    const QWidget* bar = findWidget("menuBar");
    return bar ? outlineOf(*bar) : "";
}

// No menu is really opened: on the offscreen platform it would take the keyboard from its window for good.
void clickMenuItem(const std::vector<std::string>& titles) {
    const QWidget* menu = &awaitWidget("menuBar");
    // After an item without a submenu, menu is null; one more title then finds an empty list and
    // throws.
    for (const std::string& title : titles) {
        const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
        const auto item = std::ranges::find(actions, title, [](const QAction* action) { return titleOf(*action); });
        require(item != actions.end(), "the menu item " + title);
        // A disabled item ends the walk quietly, so a test sees no effect instead of an exception.
        if (!(*item)->isEnabled())
            return;

        QMenu* submenu = (*item)->menu();
        // Gives the menu the chance to fill or refresh itself, as opening it would, before its
        // actions are read.
        if (submenu)
            Q_EMIT submenu->aboutToShow();
        else
            (*item)->trigger();
        menu = submenu;
    }
}

QSystemTrayIcon* statusItem() {
    return qApp->findChild<QSystemTrayIcon*>("statusItem");
}

std::string statusImage() {
    const QSystemTrayIcon* item = statusItem();
    return item && item->isVisible() ? item->property("image").toString().toStdString() : "";
}

// The offscreen platform has no tray, so this says what a tray would.
void clickStatusItem(Qt::MouseButton button) {
    // The wait is for an image, so a status item that is hidden or has none counts as missing and
    // throws.
    require(eventually([] { return !statusImage().empty(); }), "statusItem");
    Q_EMIT statusItem()->activated(button == Qt::LeftButton    ? QSystemTrayIcon::Trigger
                                   : button == Qt::RightButton ? QSystemTrayIcon::Context
                                                               : QSystemTrayIcon::MiddleClick);
}

void chooseInFilePanel(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += names.size() == 1 ? name : '"' + name + "\" ";
    awaitWidget("filePanel").findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(text));
    clickPanelButton(QDialogButtonBox::AcceptRole);
}

void cancelFilePanel() {
    clickPanelButton(QDialogButtonBox::RejectRole);
}

void answerCredentialsPrompt(const std::string& user, const std::string& password) {
    fillIn("userField", user);
    fillIn("passwordField", password);
    click("confirmButton");
}

WhenShown::WhenShown(const char* name, std::function<void()> action) {
    // The name is kept as a pointer, so it must outlive the polling; a string literal does.
    poll_.callOnTimeout([this, name, action = std::move(action)] {
        if (!isShown(name))
            return;
        // Stopped before the action, which may run an event loop of its own and would otherwise be
        // started again by the next tick.
        poll_.stop();
        action();
    });
    poll_.start(1);
}

}  // namespace support
