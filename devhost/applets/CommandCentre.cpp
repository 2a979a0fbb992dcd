#include "devhost/applets/CommandCentre.h"

#include <csignal>
#include <stdexcept>

#include "devhost/Link.h"
#include "devhost/Terminal.h"

namespace devhost {
namespace {

constexpr int kStopPatienceMs = 2000;

void writeLine(QLocalSocket& socket, const QString& name, const QString& data) {
    socket.write((name + " " + data + "\n").toUtf8());
}

}  // namespace

bool CommandCentre::handOver(const QString& startUpXml) {
    QLocalSocket host;
    host.connectToServer(link::kSocket);
    if (!host.waitForConnected())
        return false;
    writeLine(host, link::kLaunch, startUpXml);
    while (host.waitForBytesWritten()) {
    }
    return true;
}

CommandCentre::CommandCentre(Router& router) : router_(router) {
    QLocalServer::removeServer(link::kSocket);  // left by a host that was killed
    if (!server_.listen(link::kSocket))
        throw std::runtime_error(server_.errorString().toStdString());
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { accept(); });

    router.add(target::kCommandCentre, Router::Thread::Main,
               {
                   {"QUENTA.CmdCntr.registerMsg",
                    [this](const Message& request) { registeredMessages_ = request.fields("msgType"); }},
                   {link::kPingRequest, [this](const Message& request) { tellService(request.name); }},
                   {"GetServiceState", [this](const Message&) { return serviceState(); }},
                   {"StopService", [this](const Message&) { tellService(link::kStop); }},
               });
}

CommandCentre::~CommandCentre() {
    if (!service_)
        return;
    tellService(link::kStop);
    if (!service_->waitForDisconnected(kStopPatienceMs) && serviceProcessId_ > 0)
        kill(serviceProcessId_, SIGKILL);
}

void CommandCentre::accept() {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::readyRead, &server_, [this, peer] {
            while (peer->canReadLine()) {
                const QString line = peer->readLine().chopped(1);
                receive(peer, line.section(' ', 0, 0), line.section(' ', 1));
            }
        });
        QObject::connect(peer, &QLocalSocket::disconnected, &server_, [this, peer] {
            if (peer == service_)
                setService(nullptr, 0);
            peer->deleteLater();
        });
    }
}

void CommandCentre::receive(QLocalSocket* peer, const QString& name, const QString& data) {
    if (name == link::kLaunch)
        router_.post({target::kProcess, name, data});
    else if (name == link::kArguments)
        tellService(name, data);
    else if (name == link::kLaunched)
        setService(peer, data.toInt());

    if (registeredMessages_.contains(name))
        router_.post({target::kContainer, name});
}

void CommandCentre::tellService(const QString& name, const QString& data) {
    if (service_)
        writeLine(*service_, name, data);
}

void CommandCentre::setService(QLocalSocket* service, pid_t processId) {
    service_ = service;
    serviceProcessId_ = processId;
    print(Level::Info, "CommandCentre", service ? "The service has started" : "The service has gone");
    router_.post({target::kPage, "ServiceStateChanged", serviceState()});
}

QString CommandCentre::serviceState() const {
    return xmlElement("processId", service_ ? QString::number(serviceProcessId_) : "");
}

}  // namespace devhost
