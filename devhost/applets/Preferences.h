// The stand-in preferences applet, for any thread. It keeps each domain in the very file that the module reads for
// itself before it has a preferences client, so that the window opens with its stored size.
#pragma once

#include <mutex>

#include <QMap>

#include "devhost/Router.h"

namespace devhost {

class Preferences {
public:
    explicit Preferences(Router& router);

private:
    using Values = QMap<QString, QString>;

    QString pathOf(const QString& domain) const;
    Values load(const QString& domain) const;
    bool set(const QString& domain, const QString& key, const QString& value);

    const QString folder_;
    std::mutex changing_;
};

}  // namespace devhost
