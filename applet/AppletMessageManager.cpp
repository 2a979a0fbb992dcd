#include "applet/AppletMessageManager.h"

#include <utility>

#include "applet/CoreHelper.h"
#include "platform/system/Liveness.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/Log.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using FenwoUtils::FileUtils;
using FenwoUtils::XMLParser2;

namespace {

constexpr ModuleLog kLog{"AppletMessageManager"};

// A copy, so that what it names is used without the table's lock.
template <class Value>
Value lookUp(const FenwoUtils::Guarded<std::map<std::string, Value>>& table, const std::string& key) {
    return table.with([&](const auto& entries) {
        const auto found = entries.find(key);
        return found == entries.end() ? Value{} : found->second;
    });
}

MessageObject addressed(MessageObject message, std::string targetID, std::string targetVersion) {
    message.targetID = std::move(targetID);
    message.targetVersion = std::move(targetVersion);
    return message;
}

}  // namespace

decltype(AppletMessageManager::mFunctionMapper) AppletMessageManager::mFunctionMapper;
decltype(AppletMessageManager::mFunctionMessageObjectMapper) AppletMessageManager::mFunctionMessageObjectMapper;
decltype(AppletMessageManager::mInstances) AppletMessageManager::mInstances;
std::atomic<bool> AppletMessageManager::hasInstances_ = false;

bool AppletMessageManager::initialize(const char* commandLineXml, InitializationStructure* init) {
    if (!gateway_.registerHost(init))
        return false;
    FenwoUtils::SetLogger(init->logMessageFnPtr, nullptr);

    XMLParser2 commandLine;
    commandLine.initWithXMLString(commandLineXml ? commandLineXml : "");
    identity_.with([&](AppletIdentity& self) {
        commandLine.stringValueForXQuery("//CommandLineArguments/appletID", self.appletID);
        commandLine.stringValueForXQuery("//CommandLineArguments/appletVersion", self.appletVersion);
        commandLine.stringValueForXQuery("//CommandLineArguments/appletInstanceID", self.appletInstanceID);
        commandLine.stringValueForXQuery("//CommandLineArguments/appletDIR", self.appletDIR);
        self.isHighDPI = commandLine.text("//CommandLineArguments/isHighDPI") == "1";
    });
    return true;
}

bool AppletMessageManager::finalize(const char*) {
    mInstances.with([](auto& instances) {
        instances.clear();
        hasInstances_ = false;
    });
    return false;
}

bool AppletMessageManager::processMessage(const std::string& message, const std::string& xmlData,
                                          AppletMessageOutput& output, const MessageObject& messageObject) {
    const auto entry = mFunctionMapper.find(message);
    if (entry.owner && entry.owner != platform::Liveness::current()) {
        kLog.debug("WARN: %s message belongs to a module that this message does not act for", message);
        return false;
    }
    if (entry.handler) {
        const auto bound = entry.object ? entry.object->lock() : nullptr;
        if (AppletMessageManager* manager = entry.object ? bound.get() : this) {
            output = (manager->*entry.handler)(xmlData);
            return true;
        }
    }
    // A handler of the whole message only ever runs on the receiver.
    if (const auto whole = mFunctionMessageObjectMapper.find(message); whole.handler && !whole.object) {
        output = (this->*whole.handler)(messageObject);
        return true;
    }
    kLog.debug("WARN: %s message is not defined", message);
    return false;
}

// A registration made for an owner that has ended, or by a thread that acts for one, changes nothing, so a late
// message of an ended module cannot take a name from the module that runs now. It is asked under the table's lock: a
// later module, which began once the earlier one had ended, registers after it.
void AppletMessageManager::store(const char* name, const FunctionMapperEntry<std::string>& entry) {
    mFunctionMapper.store(name, entry,
                          [&] { return platform::Liveness::mayAct() && (!entry.owner || entry.owner->live()); });
}

void AppletMessageManager::store(const char* name, const FunctionMapperEntry<MessageObject>& entry) {
    mFunctionMessageObjectMapper.store(name, entry, [] { return platform::Liveness::mayAct(); });
}

ExternalGatewayBase* AppletMessageManager::getExternalGateway() {
    return &gateway_;
}

std::string AppletMessageManager::sendMessage(MessageObject& message) {
    identity_.with([&](const AppletIdentity& self) {
        if (message.sourceID.empty())
            message.sourceID = self.appletID;
        if (message.sourceVersion.empty())
            message.sourceVersion = self.appletVersion;
        if (message.sourceInstanceID.empty())
            message.sourceInstanceID = self.appletInstanceID;
    });
    return gateway_.sendMessageToHost(message);
}

std::string AppletMessageManager::send(MessageObject message, bool isAsync) {
    message.isAsync = isAsync;
    return sendMessage(message);
}

std::string AppletMessageManager::sendSyncMessageToCore(const std::string& message, const std::string& xmlData) {
    return send({"Core", message, xmlData}, false);
}

std::string AppletMessageManager::sendAsyncMessageToCore(const std::string& message, const std::string& xmlData) {
    return send({"Core", message, xmlData}, true);
}

std::string AppletMessageManager::sendSyncMessageToContainer(const std::string& message, const std::string& xmlData) {
    return send({"Container", message, xmlData}, false);
}

std::string AppletMessageManager::sendAsyncMessageToContainer(const std::string& message, const std::string& xmlData) {
    return send({"Container", message, xmlData}, true);
}

std::string AppletMessageManager::sendSyncMessageToProcessExe(const std::string& message, const std::string& xmlData) {
    return send({"ProcessExe", message, xmlData}, false);
}

std::string AppletMessageManager::sendAsyncMessageToProcessExe(const std::string& message, const std::string& xmlData,
                                                               bool mainThread) {
    MessageObject request("ProcessExe", message, xmlData);
    request.mainThread = mainThread;
    return send(std::move(request), true);
}

std::string AppletMessageManager::sendSyncMessageToApplet(const std::string& targetID, const std::string& targetVersion,
                                                          const std::string& message, const std::string& xmlData) {
    return send(addressed({"Applet", message, xmlData}, targetID, targetVersion), false);
}

std::string AppletMessageManager::sendAsyncMessageToApplet(const std::string& targetID,
                                                           const std::string& targetVersion, const std::string& message,
                                                           const std::string& xmlData) {
    return send(addressed({"Applet", message, xmlData}, targetID, targetVersion), true);
}

std::string AppletMessageManager::sendMessageToParent(const MessageObject& message) {
    Parent parent = parent_.get();
    if (parent.name.empty()) {
        XMLParser2 reply;
        FenwoUtils::XMLNodeHandle root = nullptr;
        if (reply.initWithXMLString(sendSyncMessageToCore("GetAppletRelation", "")))
            reply.getRootNode(root);
        auto relation = reply.getMapFromNode(root);
        parent = {relation["relative_name"], relation["relative_version"]};
        parent_.set(parent);
    }
    return send(addressed(message, parent.name, parent.version), message.isAsync);
}

std::string AppletMessageManager::sendMessageToParent(const std::string& message, const std::string& xmlData,
                                                      bool isAsync) {
    MessageObject request("Applet", message, xmlData);
    request.isAsync = isAsync;
    return sendMessageToParent(request);
}

std::unique_ptr<AppletMessageManager> AppletMessageManager::createInstance() {
    return nullptr;
}

std::shared_ptr<AppletMessageManager> AppletMessageManager::getInstance(const std::string& instanceID, bool create) {
    // Every message asks, and in most modules the table stays empty: then one load answers.
    if (!create && !hasInstances_.load(std::memory_order_acquire))
        return nullptr;
    std::shared_ptr<AppletMessageManager> manager = lookUp(mInstances, instanceID);
    if (manager || !create)
        return manager;
    manager = GetMessageManager()->createInstance();
    if (!manager)
        return nullptr;

    std::string key = instanceID;
    if (key.empty())
        StringUtils::GUIDString(key);
    return mInstances.with([&](auto& instances) {
        if (key.empty())
            key = std::to_string(instances.size());
        manager->identity_.with([&](AppletIdentity& self) { self.appletInstanceID = key; });
        hasInstances_ = true;
        // When two threads ask for the same new id at once, both get the first one's manager.
        return instances.try_emplace(key, manager).first->second;
    });
}

bool AppletMessageManager::removeInstance(const std::string& instanceID) {
    return !mInstances
                .with([&](auto& instances) {
                    auto removed = instances.extract(instanceID);
                    hasInstances_ = !instances.empty();
                    return removed;
                })
                .empty();
}

bool AppletMessageManager::removeInstance(const AppletMessageManager* manager) {
    return manager && removeInstance(manager->identity().appletInstanceID);
}

bool AppletMessageManager::LoadApplet(const std::string& appletID, const std::string& appletVersion,
                                      std::string& instanceID) {
    const std::string request = CoreHelper::createLoadUnloadXMLData(appletID, appletVersion, instanceID);
    XMLParser2 reply;
    return reply.initWithXMLString(sendSyncMessageToCore("LoadApplet", request)) &&
           reply.stringValueForXQuery("//instanceID", instanceID);
}

bool AppletMessageManager::UnloadApplet(const std::string& appletID, const std::string& appletVersion,
                                        const std::string& instanceID) {
    const std::string request = CoreHelper::createLoadUnloadXMLData(appletID, appletVersion, instanceID);
    return sendSyncMessageToCore("UnloadApplet", request) == kTrue;
}

std::string AppletMessageManager::getResourceDir() const {
    std::string folder = identity().appletDIR;
    std::string name;
    FileUtils::GetFileNameFromPath(folder, name);

    std::string inBundle = folder;
    FileUtils::AppendPath(inBundle, name + "UI.bundle/Contents/Resources");
    if (FileUtils::PathExists(inBundle))
        return inBundle;
    FileUtils::AppendPath(folder, "resource");
    return folder;
}
