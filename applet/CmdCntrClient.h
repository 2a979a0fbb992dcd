// Requests to the command centre, the part of the host that knows the other applications. The client holds nothing
// but its identity, so any thread may use it. A question blocks until the host has answered; no answer means no.
#pragma once

#include <string>

class ExternalGatewayBase;
class MessageObject;

struct CmdCntrClientInfo {
    std::string sourceID;
    std::string sourceVersion;
    std::string sourceInstanceID;
};

class CmdCntrClient {
public:
    // The gateway must outlive the client.
    CmdCntrClient(ExternalGatewayBase* gateway, const CmdCntrClientInfo& info) : gateway_(gateway), info_(info) {}

    // Asynchronous. True says that it was handed to the gateway, not that it arrived; an empty name is not sent.
    bool sendMessageToCmdCntr(const std::string& message, const std::string& xmlData, const std::string& targetID,
                              const std::string& targetVersion, const std::string& targetInstanceID) const;
    bool sendMessageToWendle(const std::string& message, const std::string& xmlData) const;
    bool sendMessageToLumivoLibrary(const std::string& message, const std::string& xmlData) const;
    bool sendMessageToMovraProcess(const std::string& message, const std::string& xmlData) const;
    bool sendBroadcastMessage(const std::string& message, const std::string& xmlData) const;

    // `specifier` names an application. An empty one is not sent, and gives false, 0 or "".
    bool launchAppEx(const std::string& specifier, bool focus, const std::string& cmdLine, bool isAsync) const;
    bool isAppRunningEx(const std::string& specifier) const;
    bool isAppInstalledEx(const std::string& specifier) const;
    int getProcessIdEx(const std::string& specifier) const;
    std::string getAppPathEx(const std::string& specifier) const;

    // "true" or "false".
    std::string isLumivoInstallerRunning() const;

private:
    MessageObject request(const std::string& message, const std::string& xmlData) const;
    std::string askAbout(const std::string& specifier, const std::string& question) const;

    ExternalGatewayBase* const gateway_;
    const CmdCntrClientInfo info_;
};
