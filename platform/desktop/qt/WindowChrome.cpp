#include "platform/desktop/qt/WindowChrome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/desktop/qt/MenuBar.h"
#include "platform/desktop/qt/Theme.h"
#include "platform/desktop/qt/WindowButton.h"
#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

namespace {

constexpr int kEdgeGrip = 4;
constexpr int kCornerGrip = 10;
constexpr int kGapBeforeMenuBar = 12;

constexpr std::pair<Qt::Edges, Qt::CursorShape> kGrips[] = {
    {Qt::LeftEdge, Qt::SizeHorCursor},
    {Qt::RightEdge, Qt::SizeHorCursor},
    {Qt::TopEdge, Qt::SizeVerCursor},
    {Qt::BottomEdge, Qt::SizeVerCursor},
    {Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
    {Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    {Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
    {Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
};

// The window manager keeps the release of a button that it has taken over. Without one, Qt and the web page would go on
// as if the button were down.
void postButtonRelease(QWindow& window) {
    const QPoint pointer = QCursor::pos();
    QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonRelease, window.mapFromGlobal(pointer),
                                                         pointer, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}  // namespace

// One edge or corner. It draws its stretch of the border.
class WindowChrome::Grip final : public QWidget {
public:
    Grip(QWidget& window, Qt::Edges edges, Qt::CursorShape cursor) : QWidget(&window), edges_(edges) {
        setCursor(cursor);
    }

    void layOut() {
        const bool sideways = edges_ & (Qt::LeftEdge | Qt::RightEdge);
        const bool upright = edges_ & (Qt::TopEdge | Qt::BottomEdge);
        const int thickness = sideways && upright ? kCornerGrip : kEdgeGrip;
        const auto span = [&](Qt::Edge first, Qt::Edge last, int length) {
            if (edges_ & (first | last))
                return std::pair(edges_ & first ? 0 : length - thickness, thickness);
            return std::pair(kCornerGrip, length - 2 * kCornerGrip);
        };
        const auto [left, width] = span(Qt::LeftEdge, Qt::RightEdge, window()->width());
        const auto [top, height] = span(Qt::TopEdge, Qt::BottomEdge, window()->height());
        setGeometry(left, top, width, height);
        setVisible(!window()->isMaximized());
    }

private:
    void paintEvent(QPaintEvent*) override {
        const qreal half = 0.5 / devicePixelRatioF();
        QPainter painter(this);
        // The outline is the whole window's. Unclipped, Qt would rasterize all of it for each grip, on threads that it
        // starts for the purpose and keeps for half a minute, each with a stack and memory of its own.
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink(palette(), 0.22F), 2 * half, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(-pos(), window()->size()).adjusted(half, half, -half, -half));
    }

    void mousePressEvent(QMouseEvent* event) override {
        QWindow* handle = window()->windowHandle();
        if (event->button() == Qt::LeftButton && handle && handle->startSystemResize(edges_))
            postButtonRelease(*handle);
    }

    Qt::Edges edges_;
};

WindowChrome::WindowChrome(WindowWidget& window)
    : window_(window),
      buttons_{new WindowButton(window, WindowButton::Kind::Close),
               new WindowButton(window, WindowButton::Kind::Minimize),
               new WindowButton(window, WindowButton::Kind::Zoom)} {
    connect(buttons_[0], &QAbstractButton::clicked, this, [this] {
        QCloseEvent request;
        QCoreApplication::sendEvent(&window_, &request);
    });
    connect(buttons_[1], &QAbstractButton::clicked, this, [this] { window_.minimize(); });
    connect(buttons_[2], &QAbstractButton::clicked, this, [this] { window_.setMaximized(!window_.isMaximized()); });
    for (const auto& [edges, cursor] : kGrips)
        grips_.push_back(new Grip(window, edges, cursor));

    placeButtons(15, 28, 20);
    // The native window is replaced when the UI engine moves in, so a filter on that would not last.
    qApp->installEventFilter(this);
}

WindowChrome::~WindowChrome() {
    qApp->removeEventFilter(this);
}

void WindowChrome::placeButtons(int left, int belowTop, int spacing) {
    bool moved = false;
    QPoint place(left, belowTop - WindowButton::kSize);
    for (QAbstractButton* button : buttons_) {
        if (button->pos() != place) {
            button->move(place);
            moved = true;
        }
        place.rx() += spacing;
    }
    if (moved)
        placeMenuBar();
}

void WindowChrome::layOut() {
    for (Grip* grip : grips_)
        grip->layOut();
    placeMenuBar();
}

// The second press of a double click stays with the page, which acts on its release.
void WindowChrome::beginDrag() {
    QWindow* handle = window_.windowHandle();
    if (QGuiApplication::mouseButtons() & Qt::LeftButton && !inDoubleClick_ && handle && handle->startSystemMove())
        postButtonRelease(*handle);
}

bool WindowChrome::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched == window_.windowHandle())
        inDoubleClick_ = type == QEvent::MouseButtonDblClick;
    return false;
}

void WindowChrome::placeMenuBar() {
    MenuBar* menuBar = window_.shownMenuBar();
    if (!menuBar)
        return;
    const QRect last = buttons_.back()->geometry();
    const int left = last.x() + last.width() + kGapBeforeMenuBar;
    menuBar->place({left, last.y() + last.height() / 2}, window_.width() - left - kCornerGrip);
}

}  // namespace platform
