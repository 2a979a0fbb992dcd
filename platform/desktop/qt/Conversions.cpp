#include "platform/desktop/qt/Conversions.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace platform {

namespace {

constexpr std::pair<Modifier, Qt::KeyboardModifier> kModifiers[] = {
    {kShiftModifier, Qt::ShiftModifier},
    {kControlModifier, Qt::MetaModifier},
    {kOptionModifier, Qt::AltModifier},
    {kCommandModifier, Qt::ControlModifier},
};

// Where the layer's origin lies in Qt's coordinates.
QPoint screenOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    return {area.x(), area.y() + area.height()};
}

}  // namespace

QRect toQt(Rect rect, int parentHeight) {
    return {QPoint(rect.origin.x, parentHeight - rect.origin.y - rect.size.height), toQt(rect.size)};
}

QRect toQtScreen(Rect rect) {
    return toQt(rect, 0).translated(screenOrigin());
}

Rect fromQtScreen(QRect rect) {
    rect.translate(-screenOrigin());
    return {{rect.x(), -rect.y() - rect.height()}, fromQt(rect.size())};
}

QString literalTitle(const std::string& title) {
    return QString::fromStdString(title).replace('&', "&&").replace('\t', ' ');
}

QKeyCombination toQt(const KeyStroke& stroke) {
    const QList<uint> characters = QString::fromStdString(stroke.characters).toUcs4();
    if (characters.size() != 1)
        return {};

    Qt::KeyboardModifiers modifiers = QChar::isUpper(characters[0]) ? Qt::ShiftModifier : Qt::NoModifier;
    for (const auto& [ours, theirs] : kModifiers) {
        if (stroke.modifiers & ours)
            modifiers |= theirs;
    }
    return QKeyCombination(modifiers, static_cast<Qt::Key>(QChar::toUpper(characters[0])));
}

// The event's text is of no use here: Ctrl turns it into a control character.
KeyStroke fromQt(const QKeyEvent& event) {
    KeyStroke stroke;
    for (const auto& [ours, theirs] : kModifiers) {
        if (event.modifiers() & theirs)
            stroke.modifiers |= ours;
    }
    if (const auto key = static_cast<char32_t>(event.key()); key >= ' ' && key <= QChar::LastValidCodePoint) {
        const char32_t typed = stroke.modifiers & kShiftModifier ? key : QChar::toLower(key);
        stroke.characters = QString::fromUcs4(&typed, 1).toStdString();
    }
    return stroke;
}

}  // namespace platform
