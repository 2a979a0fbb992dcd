#include "devhost/engine/WebView.h"

#include <QEvent>
#include <QWebEngineSettings>

#include "devhost/Terminal.h"

namespace devhost {
namespace {

class Page : public QWebEnginePage {
public:
    Page(QObject* parent, WebView::NavigationFilter mayNavigate)
        : QWebEnginePage(parent), mayNavigate_(std::move(mayNavigate)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return mayNavigate_(url, isMainFrame);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& text, int,
                                  const QString&) override {
        print(level == InfoMessageLevel ? Level::Info : Level::Warning, "Page", text);
    }

private:
    WebView::NavigationFilter mayNavigate_;
};

}  // namespace

WebView::WebView(QWidget* parent, NavigationFilter mayNavigate) : QWebEngineView(parent) {
    setPage(new Page(this, std::move(mayNavigate)));
    page()->setBackgroundColor(palette().window().color());
    // The module shows its own notice when a load fails.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    hide();
    parent->installEventFilter(this);
    followParent();
}

void WebView::place(const Message& request) {
    const auto number = [&](const char* name, int otherwise) {
        const QString text = request.field(name);
        return text.isEmpty() ? otherwise : text.toInt();
    };
    const QSize room = parentWidget()->size();
    const int left = number("leftX", 0);
    const int top = number("topY", 0);
    const QSize wanted(number("width", room.width() - left), number("height", room.height() - top));

    margins_ = {left, top, room.width() - left - wanted.width(), room.height() - top - wanted.height()};
    fixedHeight_ = request.field("resizeY") == "false" ? std::optional(wanted.height()) : std::nullopt;
    followParent();
}

bool WebView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == parent())
        followParent();
    return QWebEngineView::eventFilter(watched, event);
}

void WebView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && onPaletteChanged)
        onPaletteChanged();
    QWebEngineView::changeEvent(event);
}

void WebView::followParent() {
    QRect frame = parentWidget()->rect() - margins_;
    frame.setHeight(fixedHeight_.value_or(frame.height()));
    setGeometry(frame);
}

}  // namespace devhost
