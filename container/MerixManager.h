// Keeps the desktop service running for the current user.
//
// After a launch, a watch waits 45 seconds for the service to announce itself; from then on a loop pings it every 15
// seconds. Each of the two kills and relaunches a service that fails it, three times, and then reports corruption.
// They never relaunch at the same time, and once the application is quitting nothing is killed, launched or pinged.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utils/threads/Guarded.h"
#include "utils/threads/WorkerGroup.h"

class ApplicationContext;

class MerixManager {
public:
    explicit MerixManager(ApplicationContext& context) : context_(context) {}
    ~MerixManager();

    // A service that is already running is started again to pass the arguments on, unless `killRunning` replaces it.
    // With `noWait` nothing watches the launch. The result says whether it was already running or, with `killRunning`,
    // whether the way was clear for a new one.
    bool launchMerixExecutable(bool killRunning, bool noWait);

    // The last launch found the service running, and the page has not loaded since.
    bool isHotLaunch() const { return hotLaunch_; }

    void onMerixStartedUp();
    void onHostLoadComplete();
    // While an update is selected nothing is pinged, also once a service has announced itself meanwhile.
    void onUpdateSelected();
    void onUpdateCanceled();

    std::atomic<bool> pingEnabled = false;
    // Pings since the last answer.
    std::atomic<std::uint32_t> pingMissCount = 0;
    std::atomic<std::uint32_t> launchCountDueToPingMiss = 0;
    // Launches in a row that the service did not acknowledge.
    std::atomic<std::uint32_t> ackMissCount = 0;

private:
    // `worker` is the calling thread when that is the watch or the loop, and null otherwise.
    bool launch(bool killRunning, bool noWait, FenwoUtils::Worker* worker);
    bool killRunningService(FenwoUtils::Worker* worker);
    void _getArgumentVectorForMerix(std::vector<std::string>& out, const std::vector<std::string>& skip) const;
    void startSupervision(std::uint32_t acknowledgementsBeforeLaunch);

    void _waitForAckThreadFn(FenwoUtils::Worker& worker, std::uint32_t acknowledgementsBeforeLaunch);
    void recoverFromMissedAck(FenwoUtils::Worker& worker, std::uint32_t acknowledgementsBeforeLaunch);
    void _periodicPingThreadFn(FenwoUtils::Worker& worker);
    void recoverFromMissedPings(FenwoUtils::Worker& worker);

    // Each is false when the caller is to do nothing more.
    bool mayAct(const FenwoUtils::Worker* worker) const;
    bool pause(std::chrono::milliseconds duration, FenwoUtils::Worker* worker) const;
    bool killServiceAndBroker(FenwoUtils::Worker& worker) const;

    void sendPing() const;

    ApplicationContext& context_;
    std::atomic<bool> serviceStarted_ = false;
    std::atomic<bool> hotLaunch_ = false;
    std::atomic<bool> hostLoaded_ = false;
    std::atomic<bool> pingLoopStarted_ = false;
    std::atomic<bool> recovering_ = false;
    std::atomic<bool> updateSelected_ = false;
    std::atomic<std::uint32_t> acknowledgements_ = 0;
    FenwoUtils::Guarded<std::shared_ptr<FenwoUtils::Worker>> ackWatch_;
};
