// The base of every message manager: the applet's identity, the process-wide handler tables with their dispatch, and
// the sends by target type. All of it may be used from several threads at once, and no lock is held while a handler or
// the host runs. A manager whose initialize() did not run here reaches no host: its sends return "".
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "applet/AppletMessageOutput.h"
#include "applet/ExternalGatewayBase.h"
#include "applet/HandlerTable.h"
#include "applet/MessageObject.h"
#include "utils/threads/Guarded.h"

class AppletMessageManager;

// The module's default manager: never null, and the same on every call. The room above this one defines it.
HOVI_EXPORT AppletMessageManager* GetMessageManager();

// What the host's command line says about the applet.
struct AppletIdentity {
    bool isHighDPI = false;
    std::string appletID;
    std::string appletVersion;
    std::string appletInstanceID;
    std::string appletDIR;
};

class AppletMessageManager {
public:
    AppletMessageManager() = default;
    AppletMessageManager(const AppletMessageManager&) = delete;
    AppletMessageManager& operator=(const AppletMessageManager&) = delete;
    virtual ~AppletMessageManager() = default;

    virtual bool initialize(const char* commandLineXml, InitializationStructure* init);
    // Destroys the managers that getInstance() made. The result is always false.
    virtual bool finalize(const char* text);
    // False when no handler takes the message.
    virtual bool processMessage(const std::string& message, const std::string& xmlData, AppletMessageOutput& output,
                                const MessageObject& messageObject);

    virtual ExternalGatewayBase* getExternalGateway();

    // Fills the source ids that `message` leaves empty. Every send below goes through here.
    virtual std::string sendMessage(MessageObject& message);
    virtual std::string sendSyncMessageToCore(const std::string& message, const std::string& xmlData);
    virtual std::string sendAsyncMessageToCore(const std::string& message, const std::string& xmlData);
    virtual std::string sendSyncMessageToContainer(const std::string& message, const std::string& xmlData);
    virtual std::string sendAsyncMessageToContainer(const std::string& message, const std::string& xmlData);
    virtual std::string sendSyncMessageToProcessExe(const std::string& message, const std::string& xmlData);
    virtual std::string sendAsyncMessageToProcessExe(const std::string& message, const std::string& xmlData,
                                                     bool mainThread);
    virtual std::string sendSyncMessageToApplet(const std::string& targetID, const std::string& targetVersion,
                                                const std::string& message, const std::string& xmlData);
    virtual std::string sendAsyncMessageToApplet(const std::string& targetID, const std::string& targetVersion,
                                                 const std::string& message, const std::string& xmlData);
    // The core is asked for the parent until it names one.
    virtual std::string sendMessageToParent(const MessageObject& message);
    virtual std::string sendMessageToParent(const std::string& message, const std::string& xmlData, bool isAsync);

    // The factory behind getInstance(); null for an applet that has one instance only.
    virtual std::unique_ptr<AppletMessageManager> createInstance();

    static std::shared_ptr<AppletMessageManager> getInstance(const std::string& instanceID, bool create);
    static bool removeInstance(const std::string& instanceID);
    static bool removeInstance(const AppletMessageManager* manager);

    // On success `instanceID` becomes the one that the core gave the applet.
    bool LoadApplet(const std::string& appletID, const std::string& appletVersion, std::string& instanceID);
    bool UnloadApplet(const std::string& appletID, const std::string& appletVersion, const std::string& instanceID);

    AppletIdentity identity() const { return identity_.get(); }
    std::string getResourceDir() const;

protected:
    // A later registration of a name replaces the earlier one. The handler runs on the manager that receives the
    // message, which must be a `Manager`.
    template <class Manager, class Argument>
    static void registerHandler(const char* name, AppletMessageOutput (Manager::*handler)(const Argument&)) {
        using Handler = decltype(FunctionMapperEntry<Argument>::handler);
        store(name, FunctionMapperEntry<Argument>{static_cast<Handler>(handler), std::nullopt});
    }

    // The handler runs on `object`. The entry goes away with the object, and keeps it alive during a call. An object
    // that belongs to an `owner` is reached only by a message that acts for that owner: the table is the whole
    // process's, and a message of an ended owner finds nothing of the one that registered the name after it.
    template <class Manager, class Argument>
    static void registerHandler(const char* name, AppletMessageOutput (Manager::*handler)(const Argument&),
                                const std::shared_ptr<Manager>& object, const platform::Liveness* owner = nullptr) {
        using Handler = decltype(FunctionMapperEntry<Argument>::handler);
        store(name, FunctionMapperEntry<Argument>{static_cast<Handler>(handler), object, owner});
    }

private:
    template <class Value>
    using Table = FenwoUtils::Guarded<std::map<std::string, Value>>;

    struct Parent {
        std::string name;
        std::string version;
    };

    static void store(const char* name, const FunctionMapperEntry<std::string>& entry);
    static void store(const char* name, const FunctionMapperEntry<MessageObject>& entry);

    std::string send(MessageObject message, bool isAsync);

    static HandlerTable<std::string> mFunctionMapper;
    static HandlerTable<MessageObject> mFunctionMessageObjectMapper;
    static Table<std::shared_ptr<AppletMessageManager>> mInstances;
    // Whether mInstances holds any, written under its lock.
    static std::atomic<bool> hasInstances_;

    FenwoUtils::Guarded<AppletIdentity> identity_;
    FenwoUtils::Guarded<Parent> parent_;
    ExternalGatewayBase gateway_;
};
