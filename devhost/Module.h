// The loaded module: the only place where the host touches the C boundary. There is one in a process, since the
// callbacks of the boundary carry no context. Its methods belong to the main thread.
#pragma once

#include <functional>
#include <memory>

#include <QThreadPool>

#include "applet/HoviContainer.h"
#include "devhost/Message.h"

namespace devhost {

class Module {
public:
    // Takes what the module sends, on the thread that sends it, and gives the reply.
    using Outlet = std::function<QString(const Message&)>;
    using ReplyHandler = std::function<void(const QString&)>;

    // Throws std::runtime_error when the bundle cannot be loaded.
    explicit Module(const QString& bundle);

    // Throws std::runtime_error when the module refuses.
    void start(Outlet outlet);
    // Drops what is still queued and finalizes the module. Afterwards no thread is inside it.
    void stop();

    // Messages arrive in order on the message thread, but one that opens a dialog gets a thread of its own, so that
    // the rest keep flowing. `onReply` runs on the delivering thread.
    void deliver(const Message& message, ReplyHandler onReply);
    // Runs other work that enters the module, in order with the messages.
    void enqueue(std::function<void()> work);

private:
    template <class Function>
    Function* resolve(const char* name) const;
    QString process(const Message& message) const;

    const QString bundle_;
    std::unique_ptr<void, int (*)(void*)> library_;
    decltype(&::initialize) initialize_;
    decltype(&::processMessage) processMessage_;
    decltype(&::finalize) finalize_;
    QThreadPool messageThread_;
    QThreadPool dialogThreads_;
    bool running_ = false;
};

}  // namespace devhost
