// The stand-in command centre: the host's end of the local socket. It carries messages between the module and the
// service, tells the page how the service is, and takes the launches of later hosts. It lives on the main thread.
#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "devhost/Router.h"

namespace devhost {

class CommandCentre {
public:
    // Gives the start-up document to a host that already runs in this sandbox. False when there is none.
    static bool handOver(const QString& startUpXml);

    // Throws std::runtime_error when it cannot listen.
    explicit CommandCentre(Router& router);
    // Stops the service and waits for it to go.
    ~CommandCentre();

private:
    void accept();
    void receive(QLocalSocket* peer, const QString& name, const QString& data);
    void tellService(const QString& name, const QString& data = {});
    void setService(QLocalSocket* service, pid_t processId);
    QString serviceState() const;

    Router& router_;
    QStringList registeredMessages_;
    QPointer<QLocalSocket> service_;
    pid_t serviceProcessId_ = 0;
    QLocalServer server_;
};

}  // namespace devhost
