// Between the layer's values and Qt's. All of it is for the main thread.
#pragma once

#include <string>

#include <QKeyCombination>
#include <QRect>
#include <QString>

#include "platform/desktop/Geometry.h"
#include "platform/desktop/Keys.h"

class QKeyEvent;

namespace platform {

inline QSize toQt(Size size) {
    return {size.width, size.height};
}

inline Size fromQt(QSize size) {
    return {size.width(), size.height()};
}

// Qt counts down from the top of a parent that is `parentHeight` high.
QRect toQt(Rect rect, int parentHeight);
QRect toQtScreen(Rect rect);
Rect fromQtScreen(QRect rect);

// A title that a menu or button shows as it is: Qt would read "&" as a mnemonic and a tab as the start of a shortcut.
QString literalTitle(const std::string& title);

// An upper-case letter implies Shift. The key is Qt::Key_unknown unless there is exactly one character.
QKeyCombination toQt(const KeyStroke& stroke);
KeyStroke fromQt(const QKeyEvent& event);

}  // namespace platform
