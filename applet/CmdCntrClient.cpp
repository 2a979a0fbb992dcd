#include "applet/CmdCntrClient.h"

#include "applet/ExternalGatewayBase.h"
#include "applet/MessageObject.h"
#include "utils/logging/Log.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::xmlRecord;

namespace {

constexpr ModuleLog kLog{"CmdCtrClient"};

// The command centre's truth values.
constexpr const char* kYes = "1";
constexpr const char* kNo = "0";

}  // namespace

MessageObject CmdCntrClient::request(const std::string& message, const std::string& xmlData) const {
    MessageObject object("CmdCtr", message, xmlData);
    object.sourceID = info_.sourceID;
    object.sourceVersion = info_.sourceVersion;
    object.sourceInstanceID = info_.sourceInstanceID;
    return object;
}

std::string CmdCntrClient::askAbout(const std::string& specifier, const std::string& question) const {
    return specifier.empty() ? "" : gateway_->sendMessage(request(question, specifier));
}

bool CmdCntrClient::sendMessageToCmdCntr(const std::string& message, const std::string& xmlData,
                                         const std::string& targetID, const std::string& targetVersion,
                                         const std::string& targetInstanceID) const {
    if (message.empty())
        return false;
    MessageObject object = request(message, xmlData);
    object.targetID = targetID;
    object.targetVersion = targetVersion;
    object.targetInstanceID = targetInstanceID;
    object.isAsync = true;
    gateway_->sendMessage(object);
    return true;
}

bool CmdCntrClient::sendMessageToWendle(const std::string& message, const std::string& xmlData) const {
    return sendMessageToCmdCntr(message, xmlData, "WENDLE", "", "");
}

bool CmdCntrClient::sendMessageToLumivoLibrary(const std::string& message, const std::string& xmlData) const {
    return sendMessageToCmdCntr(message, xmlData, "LIBS", "", "");
}

bool CmdCntrClient::sendMessageToMovraProcess(const std::string& message, const std::string& xmlData) const {
    return sendMessageToCmdCntr(message, xmlData, "MOVRA", "", "");
}

bool CmdCntrClient::sendBroadcastMessage(const std::string& message, const std::string& xmlData) const {
    return sendMessageToCmdCntr(message, xmlData, "Broadcast", "", "");
}

bool CmdCntrClient::launchAppEx(const std::string& specifier, bool focus, const std::string& cmdLine,
                                bool isAsync) const {
    if (specifier.empty())
        return false;
    const FenwoUtils::XMLFields fields{{"specifier", specifier}, {"focus", focus ? kYes : kNo}, {"cmdLine", cmdLine}};
    MessageObject object = request("launchAppEx", xmlRecord("xmlData", fields));
    object.isAsync = isAsync;
    const std::string reply = gateway_->sendMessage(object);
    return isAsync || reply == kYes;
}

bool CmdCntrClient::isAppRunningEx(const std::string& specifier) const {
    return askAbout(specifier, "isAppRunningEx") == kYes;
}

bool CmdCntrClient::isAppInstalledEx(const std::string& specifier) const {
    return askAbout(specifier, "isAppInstalledEx") == kYes;
}

int CmdCntrClient::getProcessIdEx(const std::string& specifier) const {
    return StringUtils::NativeStringToInt(askAbout(specifier, "getProcessIdEx"));
}

std::string CmdCntrClient::getAppPathEx(const std::string& specifier) const {
    return askAbout(specifier, "getAppPathEx");
}

std::string CmdCntrClient::isLumivoInstallerRunning() const {
    MessageObject object = request("isEndPointAvailable", xmlRecord("xmlData", {{"appID", "SORVA"}}));
    object.sourceInstanceID.clear();
    const char* isRunning = FenwoUtils::xmlBool(gateway_->sendMessage(object) == kYes);
    kLog.info("Inside isLumivoInstallerRunning. Running status: %s", isRunning);
    return isRunning;
}
