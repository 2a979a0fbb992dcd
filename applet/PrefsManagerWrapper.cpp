// Requests to the preferences applet.
#include "applet/PrefsManagerWrapper.h"

#include "applet/ExternalGatewayBase.h"
#include "applet/MessageObject.h"

using FenwoUtils::xmlBool;
using FenwoUtils::XMLFields;

namespace {

constexpr const char* kConfirmed = "Success";

}  // namespace

void PrefsManagerWrapper::sendMessageFromClient(const std::string& message, const std::string& xmlData,
                                                std::string& reply) const {
    MessageObject object("Applet", message, xmlData);
    object.targetID = info_.targetID;
    object.targetVersion = info_.targetVersion;
    object.sourceID = info_.sourceID;
    object.sourceVersion = info_.sourceVersion;
    object.sourceInstanceID = info_.sourceInstanceID;
    reply = gateway_->sendMessageToHost(object);
}

std::string PrefsManagerWrapper::request(const std::string& message, XMLFields fields, bool global) const {
    fields.emplace(fields.begin(), "appID", info_.appID);
    if (global)
        fields.emplace_back("global", "true");
    std::string reply;
    sendMessageFromClient(message, FenwoUtils::xmlRecord("ranthprefs", fields), reply);
    return reply;
}

bool PrefsManagerWrapper::getValue(const std::string& key, const std::string& defaultValue, std::string& value,
                                   bool global) const {
    const XMLFields fields{{"key", key}, {"default", defaultValue}, {"encrypted", xmlBool(info_.encrypted)}};
    value = request("GetValue", fields, global);
    return true;
}

bool PrefsManagerWrapper::setValue(const std::string& key, const std::string& value, bool persist, bool global) const {
    const XMLFields fields{
        {"key", key}, {"value", value}, {"encrypted", xmlBool(info_.encrypted)}, {"persist", xmlBool(persist)}};
    return request("SetValue", fields, global) == kConfirmed;
}

bool PrefsManagerWrapper::clearValue(const std::string& key, bool global) const {
    return request("ClearValue", {{"key", key}, {"encrypted", xmlBool(info_.encrypted)}}, global) == kConfirmed;
}

bool PrefsManagerWrapper::save(bool) const {
    return request("Save", {}) == kConfirmed;
}

bool PrefsManagerWrapper::clearPrefCache(bool global) const {
    request("ClearPrefCache", {{"encrypted", xmlBool(info_.encrypted)}}, global);
    return true;
}

bool PrefsManagerWrapper::getQuentaConfigXmlPath(std::string& reply) const {
    reply = request("GetLocalConfigXmlPath", {});
    return true;
}
