// The main page's way to the other applets; its script sees this object as "host" (page/bridge.js).
#pragma once

#include <QObject>
#include <QPalette>

#include "devhost/Router.h"

namespace devhost {

class Bridge : public QObject {
    Q_OBJECT
    // Whether the module has given the application a dark appearance.
    Q_PROPERTY(bool dark MEMBER dark_ NOTIFY darkChanged)

public:
    Bridge(Router& router, QObject* parent) : QObject(parent), router_(router) {}

    // The reply comes as replied() with the same ticket.
    Q_INVOKABLE void send(const QString& ticket, const QString& target, const QString& name, const QString& data);

    void followPalette(const QPalette& palette);

Q_SIGNALS:
    void replied(const QString& ticket, const QString& reply);
    void received(const QString& name, const QString& data);
    void darkChanged(bool dark);

private:
    Router& router_;
    bool dark_ = false;
};

}  // namespace devhost
