#include "devhost/Terminal.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include <QTime>

namespace devhost {
namespace {

constexpr std::array kLevelNames{"trace", "debug", "info", "warning", "error"};

// The module logs whole documents, such as the menu. They are cut to this unless details were asked for.
constexpr qsizetype kReadableLength = 160;

std::size_t rankOf(Level level) {
    return std::clamp<int>(static_cast<int>(level) / 10, 1, kLevelNames.size()) - 1;
}

bool isShown(Level level) {
    static const std::size_t lowest = [] {
        const auto named = std::ranges::find(kLevelNames, qgetenv("HOVI_LOG").toStdString());
        return named == kLevelNames.end() ? rankOf(Level::Info) : named - kLevelNames.begin();
    }();
    return rankOf(level) >= lowest;
}

}  // namespace

void print(Level level, const QString& component, const QString& text) {
    if (!isShown(level))
        return;
    // Texts come from pages too, and must neither forge a line nor steer the terminal.
    QString plain = text;
    std::ranges::replace_if(
        plain, [](QChar character) { return character.category() == QChar::Other_Control; }, QChar(' '));
    std::fprintf(stderr, "%s %-7s %-23s %s\n", qUtf8Printable(QTime::currentTime().toString(Qt::ISODateWithMs)),
                 kLevelNames[rankOf(level)], qUtf8Printable(component), qUtf8Printable(plain));
}

void printModuleLine(int level, const char* module, const char* component, const char*, const char*, const char* format,
                     ...) {
    if (!isShown(Level{level}))
        return;
    va_list arguments;
    va_start(arguments, format);
    QString text = QString::vasprintf(format, arguments);
    va_end(arguments);

    if (text.size() > kReadableLength && Level{level} <= Level::Info && !isShown(Level::Debug))
        text = text.left(kReadableLength) + "…";
    print(Level{level}, *component ? component : module, text);
}

void printQtLine(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // The engine does without OpenGL on purpose.
    const bool missesOpenGl = text.contains("neither GLX nor EGL") || text.contains("No suitable graphics backend");
    const bool isDetail = type == QtDebugMsg || type == QtInfoMsg || missesOpenGl;
    print(isDetail ? Level::Debug : type == QtWarningMsg ? Level::Warning : Level::Error, "Qt", text);
}

}  // namespace devhost
