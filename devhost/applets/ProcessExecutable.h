// The stand-in for the host process as an applet. It turns launches into the module's start-up and relaunch messages
// and SIGINT and SIGTERM into a shutdown, and shows on the page what a real host would show on the desktop.
#pragma once

#include <QSocketNotifier>

#include "devhost/Router.h"

namespace devhost {

class ProcessExecutable {
public:
    explicit ProcessExecutable(Router& router);

    void launch(const QString& startUpXml);

private:
    void shutDown();

    Router& router_;
    QSocketNotifier quitSignal_;
    bool hasWindow_ = false;
    bool shuttingDown_ = false;
};

}  // namespace devhost
