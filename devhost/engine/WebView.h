// One Chromium view inside a widget of the module. It starts hidden and keeps its margins when that widget is resized.
// Its parent owns it, and may go at any time.
#pragma once

#include <functional>
#include <optional>

#include <QWebEngineView>

#include "devhost/Message.h"

namespace devhost {

class WebView : public QWebEngineView {
public:
    // Decides whether a frame may go to a URL.
    using NavigationFilter = std::function<bool(const QUrl& url, bool isMainFrame)>;

    WebView(QWidget* parent, NavigationFilter mayNavigate);

    // Takes leftX, topY, width, height and resizeY from a request. What it leaves out reaches to the parent's edge.
    void place(const Message& request);

    std::function<void()> onPaletteChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followParent();

    QMargins margins_;
    std::optional<int> fixedHeight_;
};

}  // namespace devhost
