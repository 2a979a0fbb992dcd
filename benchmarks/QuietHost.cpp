/*
 * Loads the module, brings it to the state after start-up and passes it messages, with callbacks
 * that do as little as they can. The callbacks are plain functions without a context argument, so
 * receive() finds its host through `current`.
 */
#include "benchmarks/QuietHost.h"

#include <string_view>

#include "tests/support/ModuleRig.h"

namespace bench {
namespace {

QuietHost* current = nullptr;

const char* receive(const MessageStruct* record, FreeReplyFn*) {
    if (std::string_view(record->message) == "quenta.app.PingRequest") {
        ++current->pings;
        current->module.send("lumivoui.app.PingResponse");
    }
    return nullptr;
}

void dropLine(int, const char*, const char*, const char*, const char*, const char*, ...) {}

}  // namespace

QuietHost::QuietHost() {
    // Comes before initialize(), since receive() uses it as soon as the module sends a ping.
    current = this;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    InitializationStructure callbacks{.sendMessageFnPtr = receive, .logMessageFnPtr = dropLine};
    module.initialize(support::kAppletCommandLine, &callbacks);
    for (const char* name :
         {"StartCreateWindowWorkflow", "StartWorkflow", "any.tirra.app.Launched", "HostLoadComplete", "JSLoadComplete"})
        module.send(name, support::startWorkflowData({{"workflow", "routeToPath"}}));
    support::ModuleRig::settle();
}

QuietHost::~QuietHost() {
    // The module is finalized while the members still exist; after that it goes before the
    // desktop, and the desktop before the sandbox.
    module.finalize("");
}

void QuietHost::deliver(const MessageStruct* record) const {
    // Stays null unless the module sets it, and then there is nothing to release.
    FreeReplyFn release = nullptr;
    const char* reply = module.processMessage(record, &release);
    if (release)
        release(reply);
}

MessageObject pageMessage(const std::string& name, const std::string& xmlData) {
    MessageObject message = MessageObject::toApplet("HoviContainer_Native", name, xmlData);
    message.targetInstanceID = "native-1";
    message.sourceID = "HoviContainer_JS";
    message.sourceVersion = "1.0";
    message.sourceInstanceID = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
    message.requestID = "17";
    return message;
}

}  // namespace bench
