#include "container/ApplicationContext.h"

#include <mutex>
#include <utility>
#include <vector>

#include "applet/AppletMessageManager.h"
#include "applet/CmdCntrClient.h"
#include "applet/PrefsManagerWrapper.h"
#include "container/Applets.h"
#include "container/ContainerBLManager.h"
#include "container/MerixManager.h"
#include "container/PreferenceManager.h"
#include "container/signin/PavaManager.h"
#include "platform/system/Bundle.h"
#include "ui/AppMenuHandler.h"
#include "ui/ModalBrowserManager.h"
#include "ui/StatusBarManager.h"
#include "ui/WindowController.h"
#include "utils/files/FileUtils.h"
#include "utils/locale/LocalizationUtils.h"
#include "utils/logging/Log.h"
#include "utils/logging/LogTargetDefault.h"
#include "utils/os/OSUtils.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::CommandLineParser;
using FenwoUtils::OSUtils;

namespace {

constexpr ModuleLog kLog{"ApplicationContext"};

// The page and the services behind it know this build by that name, on every machine.
constexpr char kPlatformName[] = "macarm64";

struct Instances {
    FenwoUtils::Guarded<std::shared_ptr<ApplicationContext>> running;
    // What `running` holds, for the messages that borrow it (see Pin), and how many messages borrow one now.
    std::atomic<ApplicationContext*> borrowable = nullptr;
    std::atomic<int> borrowers = 0;
    // Contexts that stopped running while messages borrowed them, kept until none borrows any.
    FenwoUtils::Guarded<std::vector<std::shared_ptr<ApplicationContext>>> retired;
    std::atomic<bool> anyRetired = false;
    // What answers while none is running. Making it takes a while, and there is to be one only.
    std::mutex makingEnded;
    FenwoUtils::Guarded<std::shared_ptr<ApplicationContext>> ended;
};

// Only finalize() ends the context. Were a static destructor to do it, that would be at process exit, when the host's
// callbacks and application object may be gone.
constinit union InstanceSlot {
    constexpr InstanceSlot() : instances() {}
    ~InstanceSlot() {}
    Instances instances;
} _instance;

void freeRetired() {
    Instances& instances = _instance.instances;
    const auto gone = instances.retired.with([&](auto& kept) {
        std::vector<std::shared_ptr<ApplicationContext>> freed;
        // A message that borrows now borrows the running context, never a retired one, but it is not known which.
        if (instances.borrowers.load() == 0) {
            freed.swap(kept);
            instances.anyRetired.store(false);
        }
        return freed;
    });
}

// Takes over the hold that `running` had on a context that is no longer running.
void retire(std::shared_ptr<ApplicationContext> context) {
    if (!context)
        return;
    Instances& instances = _instance.instances;
    instances.retired.with([&](auto& kept) {
        kept.push_back(std::move(context));
        instances.anyRetired.store(true);
    });
    // Either this sees a borrower that is still to give back, or that borrower sees the retired context.
    if (instances.borrowers.load() == 0)
        freeRetired();
}

// Makes `next` the running context, and gives the hold that `running` had on the one before. With `only`, nothing
// changes unless that one is `only`.
std::shared_ptr<ApplicationContext> replaceRunning(std::shared_ptr<ApplicationContext> next,
                                                   const ApplicationContext* only = nullptr) {
    Instances& instances = _instance.instances;
    return instances.running.with([&](auto& running) -> std::shared_ptr<ApplicationContext> {
        if (only && running.get() != only)
            return nullptr;
        instances.borrowable.store(next.get());
        return std::exchange(running, std::move(next));
    });
}

}  // namespace

ApplicationContext::Pin::Borrow::Borrow(bool wanted) {
    if (!wanted)
        return;
    Instances& instances = _instance.instances;
    instances.borrowers.fetch_add(1);
    // Either this sees that the context has stopped running, or retire() sees this borrower.
    context = instances.borrowable.load();
    if (!context && instances.borrowers.fetch_sub(1) == 1 && instances.anyRetired.load())
        freeRetired();
}

ApplicationContext::Pin::Borrow::~Borrow() {
    Instances& instances = _instance.instances;
    if (context && instances.borrowers.fetch_sub(1) == 1 && instances.anyRetired.load())
        freeRetired();
}

ApplicationContext::Pin::Pin()
    : borrowed_(true),
      held_(borrowed_.context ? nullptr : current()),
      context_(borrowed_.context ? borrowed_.context : held_.get()),
      scope_(context_) {}

ApplicationContext::Pin::Pin(std::shared_ptr<ApplicationContext> context)
    : borrowed_(false), held_(std::move(context)), context_(held_.get()), scope_(context_) {}

std::shared_ptr<ApplicationContext> ApplicationContext::StartInstance() {
    if (auto running = RunningInstance(); running && !running->hasEnded())
        return running;
    Instances& instances = _instance.instances;
    auto context = create(true);
    if (auto displaced = replaceRunning(context)) {
        displaced->end();
        retire(std::move(displaced));
    }
    // The ended context that answered so far goes, outside the lock, so that the next finalize() leaves a fresh one
    // that knows nothing of what came before.
    const auto stale = [&] {
        const std::lock_guard making(instances.makingEnded);
        return instances.ended.exchange(nullptr);
    }();
    return context;
}

std::shared_ptr<ApplicationContext> ApplicationContext::RunningInstance() {
    return _instance.instances.running.get();
}

std::shared_ptr<ApplicationContext> ApplicationContext::GetInstance() {
    if (ApplicationContext* acting = Acting())
        return acting->shared_from_this();
    return current();
}

ApplicationContext* ApplicationContext::Acting() {
    // Every owner that a thread of the module acts for is a context.
    return const_cast<ApplicationContext*>(static_cast<const ApplicationContext*>(Liveness::current()));
}

std::shared_ptr<ApplicationContext> ApplicationContext::current() {
    if (auto running = RunningInstance())
        return running;
    Instances& instances = _instance.instances;
    const std::lock_guard making(instances.makingEnded);
    // StartInstance() may have been quicker.
    if (auto running = RunningInstance())
        return running;
    auto ended = instances.ended.get();
    if (!ended)
        instances.ended.set(ended = create(false));
    return ended;
}

bool ApplicationContext::InstanceExists() {
    return RunningInstance() != nullptr;
}

void ApplicationContext::DestroyInstance() {
    const auto context = RunningInstance();
    if (!context)
        return;
    context->end();
    retire(replaceRunning(nullptr, context.get()));
}

std::shared_ptr<ApplicationContext> ApplicationContext::create(bool running) {
    kLog.info("ApplicationContext::Constructor()");
    std::shared_ptr<ApplicationContext> context(new ApplicationContext);
    context->healthData.with([](FenwoUtils::HealthData& baseline) { baseline.calculate(); });

    if (running) {
        context->workers_.open(context, context.get());
        if (!context->desktop_.open(context, context.get()))
            kLog.error("The host has no application object, so there will be no window, menu or status icon");
    } else {
        context->quitInProgress.raise();
        context->Liveness::end();
    }

    context->windowController_ = std::make_unique<WindowController>(*context);
    context->resetCommandLine();
    context->merixManager_ = std::make_unique<MerixManager>(*context);
    context->statusBarManager_ = std::make_unique<StatusBarManager>(*context);
    context->containerBLManager_ = std::make_unique<ContainerBLManager>();
    context->pavaManager_ = std::make_unique<PavaManager>(*context);
    context->modalBrowserManager_ = std::make_unique<ModalBrowserManager>(*context);
    context->preferenceManager_ = std::make_unique<PreferenceManager>();
    context->populateDictionaryMap();
    return context;
}

void ApplicationContext::end() {
    // In this order, so that a wait that the latch ends finds the context ended already, and sends nothing.
    Liveness::end();
    quitInProgress.raise();
    // What follows tears down, which the ended context may, whoever calls.
    const Liveness::Scope teardown(nullptr);
    // Dialogs go first, since a worker may be waiting, through the host, for a thread that a dialog holds up.
    // Windows go last, since a worker may just be handing one to the UI engine.
    windowController_->cancelDialogs();
    workers_.close(platform::Application::serveMainThreadUntil);
    desktop_.close();
}

ApplicationContext::~ApplicationContext() {
    kLog.info("ApplicationContext::Destructor()");
}

bool ApplicationContext::initialize() {
    AppletMessageManager* manager = GetMessageManager();
    const AppletIdentity self = manager->identity();
    const CmdCntrClientInfo info{self.appletID, self.appletVersion, self.appletInstanceID};
    cmdCntrClient_.set(std::make_shared<CmdCntrClient>(manager->getExternalGateway(), info));
    setAppContextData();
    return true;
}

void ApplicationContext::setAppContextData() {
    AppContextData data;
    data.appVersion = getHoviVersion();
    OSUtils::GetCurrentOSVersionString(data.osVersion, false);
    if (OSUtils::OSBitness bitness{}; OSUtils::GetCurrentOSBitness(bitness))
        data.osBitness = std::to_string(static_cast<int>(bitness));
    FenwoUtils::LocalizationUtils::GetOSLocale(data.osLocale);
    OSUtils::GetOSKernelVersion(data.osKernelVersion);
    data.platform = kPlatformName;
    data.clientId = preferenceManager_->getZeltClientID();
    data.logLevel = fenwo::LogTargetDefault("Hovi_Logs").getLogLevel();
    appContextData_.set(std::move(data));
}

std::optional<std::string> ApplicationContext::argument(const std::string& name) const {
    std::string value;
    if (!getCommandLine()->getValueForArgument(name, value))
        return std::nullopt;
    return value;
}

void ApplicationContext::setCommandLine(const std::string& startWorkflowXml) {
    FenwoUtils::XMLParser2 document;
    if (!document.initWithXMLString(startWorkflowXml))
        return;
    FenwoUtils::XMLNodeHandle arguments = nullptr;
    if (document.nodeExistsXQuery("//startWorkflowData"))
        arguments = document.getNodeForXQuery("//startWorkflowData/CommandLineArguments");
    else
        document.getRootNode(arguments);

    auto commandLine = std::make_shared<CommandLineParser>();
    for (const auto& [name, value] : document.getMapFromNode(arguments))
        commandLine->setValueForArgument(name, value);
    commandLine_.set(std::move(commandLine));
}

void ApplicationContext::resetCommandLine() {
    commandLine_.set(std::make_shared<CommandLineParser>());
}

std::string ApplicationContext::getDictionaryString(const std::string& key) const {
    const auto found = dictionaryMap_.find(key);
    return found == dictionaryMap_.end() ? "" : found->second;
}

bool ApplicationContext::getDictionaryJsonString(const std::string& locale, std::string& out) {
    const platform::Bundle application = platform::Bundle::main();
    std::string path = application.resource(locale, "json", "translations");
    if (path.empty())
        path = application.resource("en_US", "json", "translations");
    if (path.empty())
        kLog.error("Inside getDictionaryJsonString. Dictionary not found");
    else
        FenwoUtils::FileUtils::LoadContentOfFileAtPath(path, out);
    return !path.empty();
}

void ApplicationContext::populateDictionaryMap() {
    std::string locale;
    FenwoUtils::LocalizationUtils::GetOSLocale(locale);
    std::string json;
    if (getDictionaryJsonString(locale, json) && !parseDictionary(json, dictionaryMap_))
        kLog.error("Inside populateDictionaryMap. Invalid dictionary Json");
}

std::string ApplicationContext::getHoviVersion() {
    MessageObject request("Core", "GetCurrentApplicationVersion", "");
    request.targetID = "Core";
    request.targetVersion = applets::kVersion;
    return GetMessageManager()->sendMessage(request);
}

bool ApplicationContext::preRegisterJSApplet(const std::string& appletID, const std::string& instanceID) {
    const std::string registration = FenwoUtils::xmlRecord("data", {
                                                                       {"type", "Applet"},
                                                                       {"id", appletID},
                                                                       {"instanceID", instanceID},
                                                                       {"version", applets::kVersion},
                                                                       {"uiEngineAppletID", applets::kUIEngine},
                                                                       {"uiEngineAppletVersion", applets::kVersion},
                                                                       {"uiEngineAppletInstanceID", "UIXInstance"},
                                                                   });
    kLog.info("Inside preRegisterJSApplet: Registration XML: %s", registration);
    GetMessageManager()->sendAsyncMessageToCore("RegisterApplet", registration);
    return true;
}

std::string ApplicationContext::getHostNameWithPortFromURL(const std::string& url) {
    kLog.info("ApplicationContext::getHostNameWithPortFromURL()");
    return PrefsManagerWrapper::getHostNameWithPortFromURL(url);
}
