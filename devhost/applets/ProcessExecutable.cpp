#include "devhost/applets/ProcessExecutable.h"

#include <csignal>

#include <sys/eventfd.h>

#include "devhost/Link.h"
#include "devhost/Terminal.h"

namespace devhost {
namespace {

// A descriptor that becomes readable at the first SIGINT or SIGTERM. It stays open as long as the handlers stay.
int watchQuitSignals() {
    static const int event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    for (const int number : {SIGINT, SIGTERM})
        std::signal(number, [](int) { eventfd_write(event, 1); });
    return event;
}

}  // namespace

ProcessExecutable::ProcessExecutable(Router& router)
    : router_(router), quitSignal_(watchQuitSignals(), QSocketNotifier::Read) {
    QObject::connect(&quitSignal_, &QSocketNotifier::activated, &quitSignal_, [this] { shutDown(); });

    const auto showOnPage = [this](const Message& notice) { router_.post({target::kPage, notice.name, notice.data}); };
    router.add(target::kProcess, Router::Thread::Main,
               {
                   {link::kLaunch, [this](const Message& request) { launch(request.data); }},
                   {"OnParvoCorruption",
                    [showOnPage](const Message& report) {
                        print(Level::Error, "ProcessExe", "The service is beyond repair: " + report.field("errorType"));
                        showOnPage(report);
                    }},
                   {Router::kAnyMessage, showOnPage},
               });
}

void ProcessExecutable::launch(const QString& startUpXml) {
    if (hasWindow_) {
        router_.post({target::kContainer, "RelaunchWorkflow", startUpXml});
        return;
    }
    hasWindow_ = true;
    router_.post({target::kContainer, "StartCreateWindowWorkflow", startUpXml}, [=, this](const QString& created) {
        hasWindow_ = created == "true";
        // The engine starts at once, in the window that is on its way to the screen.
        if (hasWindow_ && !shuttingDown_)
            router_.post({target::kContainer, "StartWorkflow", startUpXml});
        else if (!hasWindow_)
            print(Level::Info, "ProcessExe", "Only the service was started; the next launch opens the window");
    });
}

void ProcessExecutable::shutDown() {
    shuttingDown_ = true;
    quitSignal_.setEnabled(false);
    router_.post({target::kContainer, "handleUIQuit", "<data><osShuttingDown>true</osShuttingDown></data>"});
}

}  // namespace devhost
