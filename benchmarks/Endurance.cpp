/*
 * Measures two things on one quiet host: the wake-ups of the module's threads in an idle minute,
 * with the pings in that minute as floor, and the heap after a million messages, with the heap
 * after ten thousand as floor. The idle minute comes first, so the messages cannot add to its
 * count.
 */
#include <chrono>
#include <filesystem>

#include <malloc.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include "benchmarks/Figures.h"
#include "benchmarks/QuietHost.h"
#include "tests/support/ModuleRig.h"

using namespace std::chrono_literals;

namespace bench {
namespace {

// The mix has eight kinds, and both 10,000 and 990,000 divide by eight, so each kind is sent
// equally often: 1,250 and then 123,750 times.
double heapAfter(const QuietHost& host, int messages) {
    const MessageObject mix[] = {
        pageMessage("IsHoviVisible"),
        pageMessage("GetProcessCommandline", "<commandLine>workflow</commandLine>"),
        pageMessage("GetCommandLineArguments"),
        pageMessage("ShowTabSilently", "<data><TabId>Home</TabId></data>"),
        pageMessage("UpdateAppMenu", "<itemList><item><id>kCut</id></item></itemList>"),
        pageMessage("UserContextData", "<data/>"),
        pageMessage("GetMainWindowPtr"),
        pageMessage("NoSuchMessage"),
    };
    for (int sent = 0; sent < messages; ++sent)
        host.deliver(mix[sent % std::size(mix)].convertToMessageStruct());
    support::ModuleRig::settle();
    return static_cast<double>(mallinfo2().uordblks >> 10);
}

// A thread that goes back to sleep has been woken. The module's threads bear the process's name, and Qt's their own.
long wakeUpsOfModuleThreads() {
    const std::string processName = support::readFile("/proc/self/comm");
    long wakeUps = 0;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        // The main thread bears the process's name too, so only its id, which equals the process
        // id, tells it apart.
        const bool isMainThread = thread.path().filename() == std::to_string(getpid());
        if (!isMainThread && support::readFile(thread.path() / "comm") == processName)
            wakeUps += statusField(thread.path(), "voluntary_ctxt_switches");
    }
    return wakeUps;
}

void runEventLoopFor(std::chrono::seconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

Figures measureEndurance() {
    const QuietHost host;

    // Wake-ups left over from start-up would otherwise count towards the minute.
    runEventLoopFor(1s);
    const long wakeUpsBefore = wakeUpsOfModuleThreads();
    const int pingsBefore = host.pings;
    runEventLoopFor(60s);
    const double wakeUps = wakeUpsOfModuleThreads() - wakeUpsBefore;
    const double pings = host.pings - pingsBefore;

    const double early = heapAfter(host, 10'000);
    // The host has had 10,000 messages already, so these make a million. What the first ones left
    // allocated is in both figures and cancels out.
    const double late = heapAfter(host, 990'000);
    return {
        {"heap after a million messages", "KiB", late, early, Figure::kExcess, 0},
        {"a minute idle, against its pings", "wake-ups", wakeUps, pings, Figure::kExcess, 0},
    };
}

}  // namespace bench
