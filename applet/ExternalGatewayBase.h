// The module's handle on the host. A message goes out as it stands, from any thread, with no lock held; the reply is
// "" when no host is registered, when the sending thread is silenced, or when the host gives none.
#pragma once

#include <string>

#include "applet/MessageObject.h"
#include "utils/threads/Guarded.h"

class ExternalGatewayBase {
public:
    // While one lives, nothing that its thread sends reaches the host.
    class Silence {
    public:
        Silence();
        Silence(const Silence&) = delete;
        Silence& operator=(const Silence&) = delete;
        ~Silence();
    };

    bool registerHost(const InitializationStructure* init);

    std::string sendMessage(const MessageObject& message) const;
    std::string sendMessageToHost(const MessageObject& message) const;
    std::string sendMessageToCore(MessageObject& message) const;
    std::string sendMessageToProcContainer(MessageObject& message) const;

private:
    FenwoUtils::Guarded<InitializationStructure> host_;
};
