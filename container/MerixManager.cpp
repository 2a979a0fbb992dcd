#include "container/MerixManager.h"

#include <algorithm>
#include <string_view>

#include "applet/CmdCntrClient.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "container/ContainerMessageManager.h"
#include "platform/system/Clock.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/Log.h"
#include "utils/process/ProcessUtils.h"
#include "utils/xml/XMLText.h"

using namespace std::chrono_literals;
using FenwoUtils::EventUtils;
using FenwoUtils::FileUtils;
using FenwoUtils::ProcessUtils;
using FenwoUtils::Worker;

namespace {

constexpr ModuleLog kLog{"MerixManager"};

constexpr char kServiceName[] = "Merix";
constexpr char kBrokerName[] = "KavrinIPCBroker";
constexpr std::string_view kArgumentsKeptBack[] = {"instance", "appID", "appVersion", "closeWindow"};

constexpr auto kAckTimeout = 45s;
constexpr auto kPingPeriod = 15s;
constexpr auto kPollPause = 1s;
constexpr auto kPauseAroundPing = 3s;
constexpr int kMostKillPolls = 5;
constexpr std::uint32_t kPingMissThreshold = 3;
constexpr std::uint32_t kMostRelaunches = 3;

bool isServiceRunning() {
    return ProcessUtils::GetUserProcessInstancesCount(kServiceName, false) > 0;
}

void killAll(const char* name) {
    ProcessUtils::KillAllUserProcessInstances(name, "", false);
}

// "" when its folder cannot be had, which the launch then reports.
std::string servicePath() {
    std::string path;
    FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_WENDO, path);
    FileUtils::AppendPath(path, "/Merix/Merix.app/Contents/MacOS/");
    FileUtils::AppendPath(path, kServiceName);
    return path;
}

void reportCorruption(const char* reason) {
    kLog.error("No point in launching Merix again. Showing corruption dialog");
    const std::string report = FenwoUtils::xmlRecord("event", {{"errorType", reason}, {"errorCode", "NA"}});
    GetMessageManager()->sendAsyncMessageToProcessExe("OnParvoCorruption", report, true);
}

}  // namespace

MerixManager::~MerixManager() {
    // The watch and the loop hold the context, so both have ended by now.
    kLog.info("Inside ~MerixManager");
    ackWatch_.set(nullptr);
    kLog.info("Inside ~MerixManager. End");
}

bool MerixManager::launchMerixExecutable(bool killRunning, bool noWait) {
    return launch(killRunning, noWait, nullptr);
}

void MerixManager::onMerixStartedUp() {
    ++acknowledgements_;
    if (const auto watch = ackWatch_.get())
        watch->signal();
    serviceStarted_ = true;
    pingEnabled = !updateSelected_ && !context_.quitInProgress;
}

void MerixManager::onUpdateSelected() {
    updateSelected_ = true;
    pingEnabled = false;
}

void MerixManager::onUpdateCanceled() {
    updateSelected_ = false;
    pingEnabled = true;
}

void MerixManager::onHostLoadComplete() {
    const bool wasHotLaunch = hotLaunch_.exchange(false);
    const bool isReload = hostLoaded_.exchange(true);
    if (!wasHotLaunch && !isReload)
        return;
    const std::string flag = FenwoUtils::xmlElement("isJSOnlyLoadComplete", FenwoUtils::xmlBool(!wasHotLaunch));
    context_.getContainerBLManager()->sendMessageToContainerBL("UILaunchWorkflow", "<data>" + flag + "</data>", true);
}

bool MerixManager::launch(bool killRunning, bool noWait, Worker* worker) {
    if (!mayAct(worker))
        return false;

    // A reading of the process table can miss a process, so its absence is confirmed.
    bool running = isServiceRunning();
    running = running || isServiceRunning();
    const bool hot = running && !killRunning;
    hotLaunch_ = hot;
    if (hot) {
        kLog.info("LoadTimeLogs : Merix is running. Launching it again to pass commandline arguments");
    } else {
        if (!running)
            kLog.info(
                "LoadTimeLogs : Merix is not running.. Launching it & disabled ping, waiting for Started up "
                "message...");
        else if (!killRunningService(worker))
            return false;
        pingEnabled = false;
        pingMissCount = 0;
    }

    const std::string path = servicePath();
    std::vector<std::string> arguments;
    _getArgumentVectorForMerix(arguments, {});
    if (!noWait)
        arguments.emplace_back("--waitForRegistration=true");

    kLog.info("LoadTimeLogs : Inside launchMerixExecutable Going to launch Merix from path %s", path);
    if (!mayAct(worker))
        return false;
    const std::uint32_t acknowledgements = acknowledgements_;
    unsigned long error = 0;
    unsigned long exitCode = 0;
    // The watch notices a failed launch as a missing acknowledgement, and tries again.
    if (!ProcessUtils::LaunchProcess(path, arguments, error, false, exitCode, false, 0))
        kLog.error("Failed to launch Merix. Error Code: %d", static_cast<int>(error));

    // A quit that came during the launch has ended supervision, and the page is told of nothing more.
    if (!mayAct(worker))
        return false;
    if (!noWait)
        startSupervision(acknowledgements);
    return killRunning || hot;
}

bool MerixManager::killRunningService(Worker* worker) {
    kLog.warn("LoadTimeLogs : Merix is running. trying to kill it.");
    if (!mayAct(worker))
        return false;
    killAll(kServiceName);
    for (int polls = 0; isServiceRunning(); ++polls) {
        if (polls == kMostKillPolls) {
            kLog.warn("Could not kill already running Lumivo Service instance!");
            return false;
        }
        if (!pause(kPollPause, worker))
            return false;
    }
    return true;
}

void MerixManager::_getArgumentVectorForMerix(std::vector<std::string>& out,
                                              const std::vector<std::string>& skip) const {
    const auto commandLine = context_.getCommandLine();
    for (const auto& [key, value] : commandLine->arguments) {
        std::string argument = "--" + key + "=" + value;
        if (std::ranges::count(kArgumentsKeptBack, key) == 0 && std::ranges::count(skip, argument) == 0)
            out.push_back(std::move(argument));
    }
}

void MerixManager::startSupervision(std::uint32_t acknowledgementsBeforeLaunch) {
    const auto watch = context_.workers().start([this, acknowledgementsBeforeLaunch](Worker& worker) {
        _waitForAckThreadFn(worker, acknowledgementsBeforeLaunch);
    });
    if (const auto retired = ackWatch_.exchange(watch))
        retired->stop();
    // A quick service announces itself before there is a watch to tell.
    if (watch && acknowledgements_ != acknowledgementsBeforeLaunch)
        watch->signal();

    if (!pingLoopStarted_.exchange(true))
        context_.workers().start([this](Worker& worker) { _periodicPingThreadFn(worker); });
}

void MerixManager::_waitForAckThreadFn(Worker& worker, std::uint32_t acknowledgementsBeforeLaunch) {
    kLog.info("LoadTimeLogs: Inside _waitForAckThreadFn");
    const int result = worker.wait(kAckTimeout);
    if (result == EventUtils::kWaitFailed || !mayAct(&worker))
        return;
    if (result == EventUtils::kSignalled) {
        ackMissCount = 0;
        kLog.trace("LoadTimeLogs : Inside threadWaitingForMerixAck.Got Acknowledgement from Merix..");
        return;
    }

    // When the ping loop is at it already, its launch retires this watch.
    while (recovering_.exchange(true)) {
        if (!pause(kPollPause, &worker))
            return;
    }
    if (mayAct(&worker))
        recoverFromMissedAck(worker, acknowledgementsBeforeLaunch);
    recovering_ = false;
}

void MerixManager::recoverFromMissedAck(Worker& worker, std::uint32_t acknowledgementsBeforeLaunch) {
    if (isServiceRunning())
        kLog.info("LoadTimeLogs: Inside _waitForAckThreadFn Merix running");
    else
        kLog.info("LoadTimeLogs: Inside _waitForAckThreadFn Merix already down");
    // The service may announce itself just after the time-out, or while the ping loop kept this watch waiting.
    if (acknowledgements_ != acknowledgementsBeforeLaunch) {
        ackMissCount = 0;
        kLog.trace("LoadTimeLogs : Inside threadWaitingForMerixAck.Got Acknowledgement from Merix..");
        return;
    }
    kLog.error("LoadTimeLogs: Inside threadWaitingForMerixAck. Wait Timed out...Restarting IPC Broker & Merix");
    if (!killServiceAndBroker(worker))
        return;

    if (ackMissCount++ < kMostRelaunches) {
        launch(false, false, &worker);
        kLog.info("LoadTimeLogs : Inside threadWaitingForMerixAck. Merix restarted...");
    } else {
        kLog.error("AckMiss more than threshold. Looks like Merix is not at all launching even after retries");
        reportCorruption("MERIX_ACKNOWLEDGEMENT_MISS");
    }
}

void MerixManager::_periodicPingThreadFn(Worker& worker) {
    kLog.info("LoadTimeLogs: Inside _periodicPingThreadFn");
    while (mayAct(&worker)) {
        if (worker.wait(kPingPeriod) == EventUtils::kWaitFailed) {
            kLog.warn("failure in WaitforEvent");
            platform::clock().sleep(kPollPause);
            continue;
        }
        if (!mayAct(&worker))
            return;

        kLog.trace("periodic Merix Ping >> pingMissCount => %d", pingMissCount.load());
        if (!pingEnabled) {
            kLog.trace("Pinging is not enabled,returning from sendPeriodicPingMessageToService");
        } else if (++pingMissCount <= kPingMissThreshold) {
            sendPing();
        } else if (!recovering_.exchange(true)) {
            // An answer, or a relaunch by the watch, may have come since the count.
            if (pingMissCount > kPingMissThreshold)
                recoverFromMissedPings(worker);
            recovering_ = false;
        }
    }
}

void MerixManager::recoverFromMissedPings(Worker& worker) {
    serviceStarted_ = false;
    if (isServiceRunning()) {
        kLog.error(
            "LoadTimeLogs: Merix seems to be hanged. No response upon pinging.. Merix/Torvel issue...Killing Merix & "
            "Torvel");
        if (!killServiceAndBroker(worker))
            return;
        pingMissCount = 0;
    }

    kLog.info("LoadTimeLogs : PingMissCount crosses pingMissThreshold. Launching Merix Service Executable");
    const std::uint32_t launches = ++launchCountDueToPingMiss;
    kLog.trace("LoadTimeLogs:Merix Launch Count due to Ping Miss => %d", launches);
    if (launches > kMostRelaunches) {
        kLog.error("PingMiss more than threshold. Looks like Merix is crashing continuously");
        reportCorruption("MERIX_PING_MISS");
        // The report ends this run of misses: a service that announces itself later is counted afresh.
        pingEnabled = false;
        pingMissCount = 0;
        return;
    }

    GetMessageManager()->sendSyncMessageToCore("ReleaseWaitingRequests", "");
    if (launch(true, false, &worker))
        ContainerMessageManager::GetInstance()->sendMessageToContainerJS("MerixRestarted", "", kMainView);
}

bool MerixManager::mayAct(const Worker* worker) const {
    return !context_.quitInProgress && !(worker && worker->stopped());
}

bool MerixManager::pause(std::chrono::milliseconds duration, Worker* worker) const {
    if (worker)
        worker->pause(duration);
    else
        platform::clock().sleep(duration);
    return mayAct(worker);
}

bool MerixManager::killServiceAndBroker(Worker& worker) const {
    if (!mayAct(&worker))
        return false;
    killAll(kBrokerName);
    killAll(kServiceName);
    if (!pause(kPauseAroundPing, &worker))
        return false;
    sendPing();
    return pause(kPauseAroundPing, &worker);
}

void MerixManager::sendPing() const {
    const auto commandCentre = context_.getCmdCntrClient();
    if (commandCentre && !context_.quitInProgress)
        commandCentre->sendMessageToCmdCntr("quenta.app.PingRequest", "", "TIRRA", "", "");
}
