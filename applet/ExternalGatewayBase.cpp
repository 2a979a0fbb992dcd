#include "applet/ExternalGatewayBase.h"

#include "platform/system/Liveness.h"

bool ExternalGatewayBase::registerHost(const InitializationStructure* init) {
    if (!init)
        return false;
    host_.set({
        .sendMessageFnPtr = init->sendMessageFnPtr,
        .logMessageFnPtr = init->logMessageFnPtr,
        .reservedFnPtr1 = init->reservedFnPtr1,
        .reservedFnPtr2 = init->reservedFnPtr2,
    });
    return true;
}

std::string ExternalGatewayBase::sendMessage(const MessageObject& message) const {
    const SendMessageFn send = host_.get().sendMessageFnPtr;
    if (!send || !platform::Liveness::mayAct())
        return {};
    FreeReplyFn release = nullptr;
    // The host's code acts for no owner of ours; a message that it hands back in begins its own.
    const char* reply = [&] {
        const platform::Liveness::Scope host(nullptr);
        return send(message.convertToMessageStruct(), &release);
    }();
    if (!reply)
        return {};
    std::string copy = reply;
    if (release)
        release(reply);
    return copy;
}

std::string ExternalGatewayBase::sendMessageToHost(const MessageObject& message) const {
    return sendMessage(message);
}

std::string ExternalGatewayBase::sendMessageToCore(MessageObject& message) const {
    message.targetType = "Core";
    return sendMessage(message);
}

std::string ExternalGatewayBase::sendMessageToProcContainer(MessageObject& message) const {
    message.targetType = "ProcessExe";
    return sendMessage(message);
}
