#include "devhost/Router.h"

#include <QThread>

#include "devhost/Terminal.h"

namespace devhost {
namespace {

void trace(const Message& message) {
    print(Level::Debug, "Router", message.name + " → " + message.target);
}

}  // namespace

void Router::add(const QString& target, Thread thread, Handlers handlers) {
    targets_.emplace(target, Target{thread, std::move(handlers)});
}

QString Router::send(const Message& message) {
    if (message.isAsync) {
        QMetaObject::invokeMethod(
            &mainThread_, [this, message] { dispatch(message); }, Qt::QueuedConnection);
        return {};
    }
    const auto target = targets_.find(message.target);
    const bool needsMainThread =
        message.mainThread || (target != targets_.end() && target->second.thread == Thread::Main);
    if (!needsMainThread || QThread::currentThread() == mainThread_.thread())
        return dispatch(message);

    QString reply;
    QMetaObject::invokeMethod(
        &mainThread_, [&] { reply = dispatch(message); }, Qt::BlockingQueuedConnection);
    return reply;
}

void Router::post(const Message& message, const Module::ReplyHandler& onReply) {
    const auto answer = [this, onReply](const QString& reply) {
        if (onReply)
            QMetaObject::invokeMethod(&mainThread_, std::bind_front(onReply, reply));
    };
    if (message.target == target::kContainer) {
        trace(message);
        module_.deliver(message, answer);
    } else {
        QMetaObject::invokeMethod(
            &mainThread_, [this, message, answer] { answer(dispatch(message)); }, Qt::QueuedConnection);
    }
}

QString Router::dispatch(const Message& message) const {
    trace(message);
    const auto target = targets_.find(message.target);
    if (target == targets_.end()) {
        print(Level::Warning, "Router", "Nobody here is called " + message.target);
        return {};
    }
    const Handlers& handlers = target->second.handlers;
    auto handler = handlers.find(message.name);
    if (handler == handlers.end())
        handler = handlers.find(kAnyMessage);
    return handler == handlers.end() ? QString() : handler->second.run(message);
}

}  // namespace devhost
