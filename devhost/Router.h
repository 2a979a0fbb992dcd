// Carries each message to its target, on the right thread. All targets are added before the module starts.
// A message that nobody handles is answered with "": most of what the module announces needs no more from a stand-in.
#pragma once

#include <functional>
#include <map>
#include <type_traits>

#include <QObject>

#include "devhost/Module.h"

namespace devhost {

// A function of a message that returns the reply, or nothing.
struct Handler {
    template <class Function>
    requires std::is_invocable_v<Function, const Message&> Handler(Function function)
        : run([function](const Message& message) -> QString {
              if constexpr (std::is_void_v<decltype(function(message))>)
                  return function(message), QString();
              else
                  return function(message);
          }) {}

    std::function<QString(const Message&)> run;
};

class Router {
public:
    // Where a target's handlers may run.
    enum class Thread { Any, Main };
    // By message name.
    using Handlers = std::map<QString, Handler>;
    // As a name, it takes the messages that no other handler does.
    static constexpr char kAnyMessage[] = "*";

    explicit Router(Module& module) : module_(module) {}

    void add(const QString& target, Thread thread, Handlers handlers);

    // From the module, on any thread. It waits for the reply unless the message is asynchronous.
    QString send(const Message& message);
    // From the main thread to any target, the module included. It never waits; `onReply` runs on the main thread.
    void post(const Message& message, const Module::ReplyHandler& onReply = {});

private:
    struct Target {
        Thread thread;
        Handlers handlers;
    };

    QString dispatch(const Message& message) const;

    Module& module_;
    std::map<QString, Target> targets_;
    QObject mainThread_;  // work that is queued for it goes with it
};

}  // namespace devhost
