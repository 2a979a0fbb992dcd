#include "devhost/engine/Bridge.h"

#include <QPointer>

namespace devhost {

void Bridge::send(const QString& ticket, const QString& target, const QString& name, const QString& data) {
    router_.post({target, name, data, target::kPage}, [self = QPointer(this), ticket](const QString& reply) {
        if (self)
            Q_EMIT self->replied(ticket, reply);
    });
}

void Bridge::followPalette(const QPalette& palette) {
    dark_ = palette.window().color().lightnessF() < 0.5F;
    Q_EMIT darkChanged(dark_);
}

}  // namespace devhost
