#include "tests/support/Script.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stop_token>
#include <thread>

#include <pthread.h>

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QTimer>

#include "tests/support/ViewRequest.h"

namespace support {
namespace {

using std::chrono::milliseconds;

// "handleOSClick" sleeps this long on its caller's thread.
constexpr milliseconds kClickDelay{2500};
constexpr milliseconds kTick{1};
constexpr long kLongestWait = 100'000;
// A run of scripts is hundreds of messages, where the patience of a wait is meant for one; a loaded machine under a
// sanitizer takes several times as long as an idle one.
constexpr auto kScriptsPatience = 5 * kPatience;

// The callback of the latest view that the module made of a kind: the modal view is the one with a place of its own.
void reportToView(const RecordingHost& host, bool modal, const std::string& event, const std::string& data) {
    const std::vector<MessageObject> requests = host.sent("CreateView");
    const auto request = std::find_if(requests.rbegin(), requests.rend(), [&](const MessageObject& message) {
        return !valueIn(message.xmlData, "/xmldata/callbackFnPtr").empty() &&
               valueIn(message.xmlData, "/xmldata/leftX").empty() != modal;
    });
    if (request == requests.rend())
        return;
    const auto callback =
        reinterpret_cast<ViewCallbackFn>(std::stoul(valueIn(request->xmlData, "/xmldata/callbackFnPtr"), nullptr, 16));
    callback(event.c_str(), data.c_str());
}

}  // namespace

void playScript(ModuleRig& rig, const std::string& script) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string data = line.substr(std::min(line.size(), name.size() + 1));
        const std::string event = name.substr(name.find(':') + 1);
        if (name.starts_with("signIn:") || name.starts_with("modal:"))
            reportToView(rig.host, name.starts_with("modal:"), event, data);
        else if (name == "wait")
            rig.clock.advance(milliseconds(std::clamp(std::strtol(data.c_str(), nullptr, 10), 0L, kLongestWait)));
        else
            ModuleRig::send(name, data);
    }
}

namespace {

void dismissDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            return dialog->reject();
    }
}

// A thread that plays one script after another, as a host's message thread would. Starting a thread costs more than
// most messages, and far more on a loaded machine, so the threads are kept from one run to the next.
class Player {
public:
    // Plays `script`; once that has ended, wakes the loop of the main thread.
    void start(ModuleRig& rig, const std::string& script) {
        const std::lock_guard lock(mutex_);
        work_ = [&rig, &script] { playScript(rig, script); };
        mainLoop_ = QAbstractEventDispatcher::instance();
        changed_.notify_one();
    }

    bool isBusy() {
        const std::lock_guard lock(mutex_);
        return work_ != nullptr;
    }

private:
    void serve(const std::stop_token& stop) {
        // Tests that count the module's threads know them by the name they inherit; this one is not the module's.
        pthread_setname_np(pthread_self(), "script player");
        std::unique_lock lock(mutex_);
        while (changed_.wait(lock, stop, [this] { return work_ != nullptr; })) {
            lock.unlock();
            work_();
            lock.lock();
            // Under the lock, so that the main thread cannot see the end before the wake-up has been sent.
            work_ = nullptr;
            mainLoop_->wakeUp();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<void()> work_;
    QAbstractEventDispatcher* mainLoop_ = nullptr;
    std::jthread thread_{[this](const std::stop_token& stop) { serve(stop); }};
};

}  // namespace

void playScripts(ModuleRig& rig, const std::vector<std::string>& scripts, const std::function<void()>& meanwhile) {
    // Kept until the program ends; the main thread's objects of thread storage go before it, a rig among them.
    static std::deque<Player> players;
    while (players.size() < scripts.size())
        players.emplace_back();

    rig.clock.passAtOnce({kClickDelay});
    for (std::size_t index = 0; index < scripts.size(); ++index)
        players[index].start(rig, scripts[index]);

    // The players wake the loop as they end, and so does the module's work for the main thread. The tick is for what
    // nobody announces, and for `meanwhile`.
    QTimer tick;
    tick.start(kTick);
    const auto deadline = std::chrono::steady_clock::now() + kScriptsPatience;
    while (std::ranges::any_of(players, &Player::isBusy)) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cerr << "The module never replied\n";
            std::abort();
        }
        dismissDialogs();
        if (meanwhile)
            meanwhile();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rig.clock.passAtOnce({});
}

std::vector<std::string> sampleScripts() {
    const std::filesystem::directory_iterator folder(HOVI_SAMPLE_SCRIPTS);
    std::vector<std::string> scripts;
    for (const auto& file : std::set<std::filesystem::path>(begin(folder), end(folder)))
        scripts.push_back(readFile(file));
    return scripts;
}

std::set<std::string> sampleMessageNames() {
    std::set<std::string> names;
    for (const std::string& script : sampleScripts()) {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);)
            names.insert(line.substr(0, line.find(' ')));
    }
    std::erase_if(names, [](const std::string& name) { return name == "wait" || name.find(':') != name.npos; });
    return names;
}

}  // namespace support
