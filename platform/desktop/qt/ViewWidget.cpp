/*
 * Paints one image stretched over its whole area and places itself within a parent that changes
 * size.
 */
#include "platform/desktop/qt/ViewWidget.h"

#include <QPainter>
#include <QVariant>

#include "platform/desktop/qt/Conversions.h"

namespace platform {

ViewWidget::ViewWidget(QWidget& parent, const ViewSettings& settings)
    : QWidget(&parent),
      resizing_(settings.resizing),
      firstParentSize_(parent.size()),
      firstGeometry_(toQt(settings.frame, parent.height())) {
    setObjectName(QString::fromStdString(settings.name));
    setGeometry(firstGeometry_);
    setHidden(settings.hidden);
}

void ViewWidget::setImage(const QString& path) {
    // A file that cannot be read leaves a null image, so nothing is painted and the property is
    // empty.
    image_ = path.isEmpty() ? QImage() : QImage(path);
    setProperty("image", image_.isNull() ? QString() : path);
    update();
}

void ViewWidget::followParent() {
    // Counted from the first size, so rounding does not add up: a parent grown from 800 to 901
    // wide puts the view 50 right of its first place.
    const QSize growth = parentWidget()->size() - firstParentSize_;
    if (resizing_ == ViewResizing::FillsWindow)
        setGeometry(parentWidget()->rect());
    else
        move(firstGeometry_.topLeft() + QPoint(growth.width() / 2, growth.height() / 2));
}

void ViewWidget::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

}  // namespace platform
