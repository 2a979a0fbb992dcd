// A small web site on loopback that stands in for the sign-in service. It signs in anyone under any name, and does not
// listen until it is needed. The module never sees its address: the engine swaps it with the sign-in base URL.
#pragma once

#include <memory>

#include <QDir>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

namespace devhost {

class SignInSite {
public:
    explicit SignInSite(const QString& pageFolder) : pages_(pageFolder) {}

    void open();
    // Until the next open().
    void refuseConnections();
    // Only once, since the module starts over at the same address when the user closes that window.
    void sendNextVisitorToSeparateWindow() { sendToSeparateWindow_ = true; }

    // The name for which a code was issued, once; "" for any other text.
    QString redeem(const QString& code) { return namesByCode_.take(code); }

    // Both leave a URL of any other site as it is.
    QUrl toLoopback(const QString& url);
    QString fromLoopback(const QUrl& url) const;

private:
    void accept();
    QByteArray respond(const QUrl& request);

    QDir pages_;
    std::unique_ptr<QTcpServer> server_;
    QString baseUrl_;
    QMap<QString, QString> namesByCode_;
    bool sendToSeparateWindow_ = false;
};

}  // namespace devhost
