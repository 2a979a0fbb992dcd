// Finds the desktop layer's widgets by object name, and works them as a person would. All of it is for the main thread.
// What acts on a widget first waits for it to be on the screen, and throws when it does not come. The layer reports
// from its queue, so wait for the effect with eventually().
//
// The names are closeButton, minimizeButton, zoomButton, menuBar, filePanel, credentialsPrompt, userField,
// passwordField, confirmButton and cancelButton, and those that windows and views were given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QSystemTrayIcon>
#include <QTimer>

#include "tests/support/OffscreenDesktop.h"

namespace support {

bool isShown(const char* name);
QWidget& awaitWidget(const char* name);
// Brings the widget's window to the front and gives the widget the keyboard.
void focus(QWidget& widget);

void click(const char* name);
// Replaces the text of a field.
void fillIn(const char* name, const std::string& text);
// To the active window, by the road of a real key. For example Qt::CTRL | Qt::Key_F.
void pressKeys(QKeyCombination keys);

// The file that a view shows; "" for none.
std::string imageOf(const char* viewName);

// The menu bar in one line, such as "File(Find [Ctrl+F], -, ~Close), Help()". "-" is a separator, "~" marks a disabled
// item.
std::string menuOutline();
// Goes down these titles, and stops at one that is disabled.
void clickMenuItem(const std::vector<std::string>& titles);

// Null when there is none.
QSystemTrayIcon* statusItem();
// The file that it shows; "" when it is not seen.
std::string statusImage();
void clickStatusItem(Qt::MouseButton button = Qt::LeftButton);

// Enters names, or one full path, in the file panel and confirms them.
void chooseInFilePanel(const std::vector<std::string>& names);
void cancelFilePanel();
void answerCredentialsPrompt(const std::string& user, const std::string& password);

// For a dialog that blocks the test's own thread: runs `action` once, from the event loop, when the widget is shown.
class WhenShown {
public:
    WhenShown(const char* name, std::function<void()> action);

private:
    QTimer poll_;
};

}  // namespace support
