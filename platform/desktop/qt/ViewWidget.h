// The widget behind a View. Its property "image" holds the path of the image on show.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/desktop/View.h"

namespace platform {

class ViewWidget final : public QWidget {
public:
    ViewWidget(QWidget& parent, const ViewSettings& settings);

    void setImage(const QString& path);
    // Takes its place in the parent as that is now.
    void followParent();

private:
    void paintEvent(QPaintEvent* event) override;

    const ViewResizing resizing_;
    const QSize firstParentSize_;
    const QRect firstGeometry_;
    QImage image_;  // not a pixmap: Qt would keep every frame of an animation in its cache
};

}  // namespace platform
