#include "devhost/engine/SignInSite.h"

#include <utility>

#include <QTcpSocket>
#include <QUrlQuery>
#include <QUuid>

#include "devhost/Terminal.h"
#include "platform/Product.h"

namespace devhost {
namespace {

struct Page {
    const char* path;
    const char* file;
    const char* type = "text/html; charset=utf-8";
};

// The module acts on the address at which a load ends, so those that only carry an outcome share one page.
constexpr Page kPages[] = {
    {"/login", "login.html"}, {"/organisation", "organisation.html"}, {"/tour", "tour.html"}, {"/type3", "wait.html"},
    {"/", "wait.html"},       {"/site.css", "site.css", "text/css"},
};

QByteArray response(const QByteArray& status, const QByteArray& header, const QByteArray& body = {}) {
    return "HTTP/1.1 " + status + "\r\n" + header + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

QByteArray redirect(const QByteArray& location) {
    return response("302 Found", "Location: " + location);
}

QString replacePrefix(const QString& text, const QString& prefix, const QString& replacement) {
    return !prefix.isEmpty() && text.startsWith(prefix) ? replacement + text.mid(prefix.size()) : text;
}

}  // namespace

void SignInSite::open() {
    if (server_)
        return;
    server_ = std::make_unique<QTcpServer>();
    if (!server_->listen(QHostAddress::LocalHost))
        print(Level::Error, "SignInSite", server_->errorString());
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { accept(); });
    baseUrl_ = QString("http://127.0.0.1:%1/").arg(server_->serverPort());
}

void SignInSite::refuseConnections() {
    open();  // for a port that is known to be free
    server_.reset();
}

QUrl SignInSite::toLoopback(const QString& url) {
    if (baseUrl_.isEmpty())
        open();
    return replacePrefix(url, product::kSignInBaseUrl, baseUrl_);
}

QString SignInSite::fromLoopback(const QUrl& url) const {
    return replacePrefix(url.toString(QUrl::FullyEncoded), baseUrl_, product::kSignInBaseUrl);
}

void SignInSite::accept() {
    while (QTcpSocket* visitor = server_->nextPendingConnection()) {
        QObject::connect(visitor, &QTcpSocket::disconnected, visitor, &QObject::deleteLater);
        QObject::connect(visitor, &QTcpSocket::readyRead, visitor, [this, visitor] {
            if (!visitor->peek(visitor->bytesAvailable()).contains("\r\n\r\n"))
                return;
            // "GET /path?query HTTP/1.1"; a form writes a blank as "+".
            QByteArray address = visitor->readAll().split(' ').value(1);
            visitor->write(respond(QUrl::fromEncoded(address.replace('+', "%20"))));
            visitor->disconnectFromHost();
        });
    }
}

QByteArray SignInSite::respond(const QUrl& request) {
    const QString path = request.path();
    if (path == "/authorize") {
        const QString code = QUuid::createUuid().toString(QUuid::Id128);
        namesByCode_[code] = QUrlQuery(request).queryItemValue("name", QUrl::FullyDecoded);
        return redirect("/?state=1&code=" + code.toUtf8());
    }
    if (path == "/separate" || (path == "/login" && std::exchange(sendToSeparateWindow_, false))) {
        const QString organisation = QString(product::kSignInBaseUrl) + "organisation";
        return redirect("/type3?redirect_uri=" + QUrl::toPercentEncoding(organisation));
    }
    for (const Page& page : kPages) {
        if (QFile file(pages_.filePath(page.file)); path == page.path && file.open(QFile::ReadOnly))
            return response("200 OK", QByteArray("Content-Type: ") + page.type, file.readAll());
    }
    return response("404 Not Found", "Content-Type: text/plain", "There is no such page.");
}

}  // namespace devhost
