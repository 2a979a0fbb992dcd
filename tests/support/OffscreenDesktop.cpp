#include "tests/support/OffscreenDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

// Qt paints and reads folders on threads of its own, under locks that ThreadSanitizer cannot see. This leaves out the
// allocations and copies that Qt's libraries make themselves. It drops no report by its stack: every read and write of
// our code is still checked, also when Qt has called that code.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libglib-2.0.so\n";
}

namespace support {

OffscreenDesktop::OffscreenDesktop(Sandbox& sandbox, QSize screen, int pixelRatio) {
    const QJsonObject description{{"name", "screen"},          {"x", 0},           {"y", 0}, {"width", screen.width()},
                                  {"height", screen.height()}, {"dpr", pixelRatio}};
    const QJsonObject configuration{{"windowFrameMargins", false}, {"screens", QJsonArray{description}}};
    const std::string file = sandbox.write("screen.json", QJsonDocument(configuration).toJson().toStdString());
    sandbox.setEnvironment("QT_QPA_PLATFORM", "offscreen:configfile=" + file);
    sandbox.setEnvironment("QT_QPA_PLATFORMTHEME", std::nullopt);
    // Qt takes the folder of the user's settings from the first home that it sees and keeps it for the process, so
    // that a file panel of a later test would write into a sandbox that is gone, and so make it again.
    const QString settings = QString::fromStdString(sandbox.makeFolder("Users/tester/.config"));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    application_ = std::make_unique<QApplication>(argc_, argv_);
}

}  // namespace support
