#include "applet/ExternalGatewayBase.h"

namespace {

thread_local int silences = 0;

}  // namespace

ExternalGatewayBase::Silence::Silence() {
    ++silences;
}

ExternalGatewayBase::Silence::~Silence() {
    --silences;
}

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
    if (!send || silences > 0)
        return {};
    FreeReplyFn release = nullptr;
    const char* reply = send(message.convertToMessageStruct(), &release);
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
