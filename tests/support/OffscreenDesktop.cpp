#include "tests/support/OffscreenDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace support {

OffscreenDesktop::OffscreenDesktop(Sandbox& sandbox, QSize screen, int pixelRatio) {
    const QJsonObject description{{"name", "screen"},          {"x", 0},           {"y", 0}, {"width", screen.width()},
                                  {"height", screen.height()}, {"dpr", pixelRatio}};
    const QJsonObject configuration{{"windowFrameMargins", false}, {"screens", QJsonArray{description}}};
    const std::string file = sandbox.write("screen.json", QJsonDocument(configuration).toJson().toStdString());
    sandbox.setEnvironment("QT_QPA_PLATFORM", "offscreen:configfile=" + file);
    sandbox.setEnvironment("QT_QPA_PLATFORMTHEME", std::nullopt);
    application_ = std::make_unique<QApplication>(argc_, argv_);
}

}  // namespace support
