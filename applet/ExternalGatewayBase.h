// The module's handle on the host. A message goes out as it stands, from any thread, with no lock held; the reply is
// "" when no host is registered, when the sending thread acts for an owner that has ended (platform::Liveness), or
// when the host gives none.
#pragma once

#include <string>

#include "applet/MessageObject.h"
#include "utils/threads/Guarded.h"

class ExternalGatewayBase {
public:
    bool registerHost(const InitializationStructure* init);

    std::string sendMessage(const MessageObject& message) const;
    std::string sendMessageToHost(const MessageObject& message) const;
    std::string sendMessageToCore(MessageObject& message) const;
    std::string sendMessageToProcContainer(MessageObject& message) const;

private:
    FenwoUtils::Guarded<InitializationStructure> host_;
};
