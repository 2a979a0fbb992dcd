// Everything that lives from initialize() to finalize(): the main objects, the threads, the hold on the desktop, and
// what several of them share. Any thread may use it.
//
// A message, a worker and a desktop callback each hold the context while they run, and act for it: once it has ended,
// whatever they still send, start, store or show goes nowhere (see platform::Liveness). DestroyInstance() therefore
// need not wait for them: it ends the threads and the windows, and the last holder frees what is left.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "container/Dictionary.h"
#include "platform/desktop/Application.h"
#include "platform/system/Liveness.h"
#include "utils/analytics/HealthData.h"
#include "utils/strings/CommandLineParser.h"
#include "utils/threads/Guarded.h"
#include "utils/threads/Latch.h"
#include "utils/threads/WorkerGroup.h"

class AppMenuHandler;
class CmdCntrClient;
class ContainerBLManager;
class MerixManager;
class ModalBrowserManager;
class PavaManager;
class PreferenceManager;
class StatusBarManager;
class WindowController;

// What the page is told about the application and the machine.
struct AppContextData {
    std::string appVersion;
    std::string platform;
    std::string osBitness;
    std::string osVersion;
    std::string osLocale;
    std::string osKernelVersion;
    std::string clientId;
    int logLevel = 0;
};

class ApplicationContext : public std::enable_shared_from_this<ApplicationContext>, public platform::Liveness {
public:
    // The running context, which is started when there is none.
    static std::shared_ptr<ApplicationContext> StartInstance();
    // The running context, or null.
    static std::shared_ptr<ApplicationContext> RunningInstance();
    // Never null: the context that the thread acts for (a Pin's, a worker's, a desktop callback's), else the running
    // one. While none is running, every caller gets the same context, one that has already ended, so a message after
    // finalize() is answered but starts no thread and opens no window.
    static std::shared_ptr<ApplicationContext> GetInstance();
    // The context that the calling thread acts for, or null. Whatever made the thread act for it (a Pin, a worker, a
    // desktop callback) holds it meanwhile, so this takes no hold of its own, and costs a thread-local read.
    static ApplicationContext* Acting();
    static bool InstanceExists();
    static void DestroyInstance();

    // While one lives, its thread acts for one context, and GetInstance() there gives it, so that a message is handled
    // by one context to its end, though finalize() or initialize() come meanwhile. The default one takes the context
    // that is current as it is made (the running one, else the ended one), not the one that an enclosing Pin holds: a
    // host that calls in again from inside a send starts a message of its own.
    //
    // The default one borrows the running context rather than holding it, so that a message begins with a count and a
    // load and takes no lock: a context that ends while messages borrow it stays until none does.
    class Pin {
    public:
        Pin();
        // For work done on behalf of `context`, such as a callback that it handed out. Not null.
        explicit Pin(std::shared_ptr<ApplicationContext> context);
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

        ApplicationContext& context() const { return *context_; }

    private:
        // Given back last, once the thread no longer acts for the context, since it may free one.
        struct Borrow {
            explicit Borrow(bool wanted);
            Borrow(const Borrow&) = delete;
            Borrow& operator=(const Borrow&) = delete;
            ~Borrow();

            // The running context, or null when there was none or none was wanted.
            ApplicationContext* context = nullptr;
        };

        const Borrow borrowed_;
        // Null while borrowed_ has the context.
        const std::shared_ptr<ApplicationContext> held_;
        ApplicationContext* const context_;
        const Liveness::Scope scope_;
    };

    ~ApplicationContext();

    // Creates the command-centre client and gathers the application data.
    bool initialize();
    void setAppContextData();
    AppContextData getAppContextData() const { return appContextData_.get(); }

    WindowController* getWindowController() const { return windowController_.get(); }
    StatusBarManager* getStatusBarManager() const { return statusBarManager_.get(); }
    MerixManager* getMerixManager() const { return merixManager_.get(); }
    ContainerBLManager* getContainerBLManager() const { return containerBLManager_.get(); }
    PavaManager* getPavaManager() const { return pavaManager_.get(); }
    ModalBrowserManager* getModalBrowserManager() const { return modalBrowserManager_.get(); }
    PreferenceManager* getPreferenceManager() const { return preferenceManager_.get(); }
    // Null before initialize().
    std::shared_ptr<CmdCntrClient> getCmdCntrClient() const { return cmdCntrClient_.get(); }

    // The window controller fills the first slot when it builds the main window. Both windows share that menu, so the
    // second stays empty.
    using MenuSlot = FenwoUtils::Guarded<std::shared_ptr<AppMenuHandler>>;
    MenuSlot& getAppMenuHandler() { return appMenuHandler_; }
    MenuSlot& getAppMenuHandlerType3() { return appMenuHandlerType3_; }

    platform::Application& desktop() { return desktop_; }
    FenwoUtils::WorkerGroup& workers() { return workers_; }
    bool hasEnded() const { return !live(); }

    // A pointer to one of the context's objects that keeps the whole context alive.
    template <class Part>
    std::shared_ptr<Part> share(Part* part) {
        return {shared_from_this(), part};
    }

    // The start-up arguments as they are now; never null.
    std::shared_ptr<const FenwoUtils::CommandLineParser> getCommandLine() const { return commandLine_.get(); }
    std::optional<std::string> argument(const std::string& name) const;
    // A text that does not parse changes nothing.
    void setCommandLine(const std::string& startWorkflowXml);
    void resetCommandLine();

    // "" for a key that the dictionary does not have.
    std::string getDictionaryString(const std::string& key) const;
    // False when there is a file neither for the locale nor for English.
    static bool getDictionaryJsonString(const std::string& locale, std::string& out);

    static std::string getHoviVersion();
    static bool preRegisterJSApplet(const std::string& appletID, const std::string& instanceID);
    static std::string getHostNameWithPortFromURL(const std::string& url);

    // Raised once, by the quit sequence or at the end, and never lowered.
    FenwoUtils::Latch quitInProgress;
    std::atomic<int> cefHelperRelaunchCount = 0;
    std::atomic<int> start24HrWorkflowCount = 0;
    // Milliseconds since the epoch, as the host wrote them.
    FenwoUtils::Guarded<std::string> hoviStartTime;
    // What the next health report is measured against.
    FenwoUtils::Guarded<FenwoUtils::HealthData> healthData;

private:
    ApplicationContext() = default;

    static std::shared_ptr<ApplicationContext> create(bool running);
    // The running context, else the ended one; whatever the calling thread acts for.
    static std::shared_ptr<ApplicationContext> current();
    void populateDictionaryMap();
    void end();

    platform::Application desktop_;
    FenwoUtils::WorkerGroup workers_;
    Dictionary dictionaryMap_;
    FenwoUtils::Guarded<AppContextData> appContextData_;

    // Destroyed from the bottom up.
    FenwoUtils::Guarded<std::shared_ptr<CmdCntrClient>> cmdCntrClient_;
    std::unique_ptr<ContainerBLManager> containerBLManager_;
    std::unique_ptr<ModalBrowserManager> modalBrowserManager_;
    std::unique_ptr<PavaManager> pavaManager_;
    std::unique_ptr<MerixManager> merixManager_;
    std::unique_ptr<PreferenceManager> preferenceManager_;
    FenwoUtils::Guarded<std::shared_ptr<const FenwoUtils::CommandLineParser>> commandLine_;
    MenuSlot appMenuHandlerType3_;
    MenuSlot appMenuHandler_;
    std::unique_ptr<WindowController> windowController_;
    std::unique_ptr<StatusBarManager> statusBarManager_;
};
