// The three functions that the host calls; HoviContainer.h says what they promise.
#include "applet/AppletMessageManager.h"
#include "applet/HoviContainer.h"
#include "platform/system/Liveness.h"
#include "utils/logging/Contained.h"
#include "utils/logging/Log.h"

namespace {

constexpr ModuleLog kLog{""};
constexpr const char* kInvalidArguments = "InvalidArguments";

}  // namespace

bool initialize(const char* commandLineXml, InitializationStructure* init) {
    if (!commandLineXml || !init)
        return false;
    ModuleLog::install(init->logMessageFnPtr);
    // The host acts for no module of ours, also when it calls from inside one of our calls to it.
    const platform::Liveness::Scope host(nullptr);
    bool result = false;
    contained("initialize", [&] {
        kLog.info("Initialize called: %s", commandLineXml);
        result = GetMessageManager()->initialize(commandLineXml, init);
    });
    return result;
}

const char* processMessage(const MessageStruct* message, FreeReplyFn* freeFn) {
    if (!freeFn)
        return kInvalidArguments;
    *freeFn = nullptr;
    if (!MessageObject::IsValidMessageStruct(message))
        return kInvalidArguments;

    AppletMessageOutput output;
    contained("processMessage", [&] {
        const MessageObject request(*message);
        const auto instance = AppletMessageManager::getInstance(request.targetInstanceID, false);
        AppletMessageManager* manager = instance ? instance.get() : GetMessageManager();
        manager->processMessage(request.message, request.xmlData, output, request);
    });
    return output.GetOutput(freeFn);
}

bool finalize(const char* text) {
    if (!text)
        return false;
    bool result = false;
    contained("finalize", [&] {
        kLog.info("Finalize called: %s", text);
        result = GetMessageManager()->finalize(text);
    });
    return result;
}
