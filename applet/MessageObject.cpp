#include "applet/MessageObject.h"

#include <exception>
#include <utility>

#include "utils/xml/XMLParser2.h"
#include "utils/xml/XMLText.h"

namespace {

using FenwoUtils::XMLNodeHandle;
using FenwoUtils::XMLParser2;

constexpr int kRecordVersion = 4;
constexpr char kUndefined[] = "<undefined/>";

// The children of <command>, in their order; <xmlData> follows them.
constexpr std::pair<const char*, std::string MessageObject::*> kTextElements[] = {
    {"requestID", &MessageObject::requestID},
    {"targetType", &MessageObject::targetType},
    {"targetID", &MessageObject::targetID},
    {"targetVersion", &MessageObject::targetVersion},
    {"targetInstanceID", &MessageObject::targetInstanceID},
    {"sourceID", &MessageObject::sourceID},
    {"sourceVersion", &MessageObject::sourceVersion},
    {"sourceInstanceID", &MessageObject::sourceInstanceID},
    {"message", &MessageObject::message},
};
constexpr std::pair<const char*, bool MessageObject::*> kFlagElements[] = {
    {"isAsync", &MessageObject::isAsync},
    {"enableLog", &MessageObject::enableLog},
    {"mainThread", &MessageObject::mainThread},
    {"isMsgExternal", &MessageObject::isMsgExternal},
    {"isInterProcessMsg", &MessageObject::isInterProcessMsg},
    {"isInterCoreMsg", &MessageObject::isInterCoreMsg},
};

}  // namespace

MessageObject::MessageObject(const MessageStruct& record)
    : targetType(record.targetType),
      targetID(record.targetID),
      targetVersion(record.targetVersion),
      targetInstanceID(record.targetInstanceID),
      sourceID(record.sourceID),
      sourceVersion(record.sourceVersion),
      sourceInstanceID(record.sourceInstanceID),
      requestID(record.version >= 2 && record.requestID ? record.requestID : ""),
      message(record.message),
      xmlData(record.xmlData),
      isAsync(record.isAsync),
      enableLog(record.enableLog),
      mainThread(record.mainThread),
      isMsgExternal(record.version >= 2 && record.isMsgExternal),
      isInterProcessMsg(record.version >= 3 && record.isInterProcessMsg),
      isInterCoreMsg(record.version >= 3 && record.isInterCoreMsg),
      reservedFlag(record.version >= 4 && record.reservedFlag) {}

MessageObject::MessageObject(const std::string& commandXml) {
    XMLParser2 command;
    if (!command.initWithXMLString(commandXml))
        return;
    for (const auto& [name, field] : kTextElements)
        command.stringValueForXQuery(std::string("//command/") + name, this->*field);
    command.getNodeFirstChildString(command.getNodeForXQuery("//command/xmlData"), xmlData);
    isAsync = command.text("//command/isAsync") == "true";
    enableLog = command.text("//command/enableLog") != "false";
    mainThread = command.text("//command/mainThread") == "true";
}

MessageObject::MessageObject(std::string type, std::string name, std::string data)
    : targetType(std::move(type)), message(std::move(name)), xmlData(std::move(data)) {}

MessageObject MessageObject::toApplet(std::string appletID, std::string name, std::string data) {
    MessageObject result("Applet", std::move(name), std::move(data));
    result.targetID = std::move(appletID);
    result.targetVersion = "1.0";
    return result;
}

bool MessageObject::IsValidMessageStruct(const MessageStruct* record) {
    return record && record->targetType && record->targetID && record->targetVersion && record->targetInstanceID &&
           record->sourceID && record->sourceVersion && record->sourceInstanceID && record->message && record->xmlData;
}

MessageStruct* MessageObject::convertToMessageStruct() const {
    record_ = {
        .version = kRecordVersion,
        .targetType = targetType.c_str(),
        .targetID = targetID.c_str(),
        .targetVersion = targetVersion.c_str(),
        .targetInstanceID = targetInstanceID.c_str(),
        .sourceID = sourceID.c_str(),
        .sourceVersion = sourceVersion.c_str(),
        .sourceInstanceID = sourceInstanceID.c_str(),
        .message = message.c_str(),
        .xmlData = xmlData.c_str(),
        .isAsync = isAsync,
        .enableLog = enableLog,
        .mainThread = mainThread,
        .requestID = requestID.c_str(),
        .isMsgExternal = isMsgExternal,
        .isInterProcessMsg = isInterProcessMsg,
        .isInterCoreMsg = isInterCoreMsg,
        .reservedFlag = reservedFlag,
    };
    return &record_;
}

std::string MessageObject::ConvertToXMLString(bool withData) const try {
    XMLParser2 command;
    XMLNodeHandle root = nullptr;
    if (!command.initWithXMLString("<command/>") || !command.getRootNode(root))
        return kUndefined;
    for (const auto& [name, field] : kTextElements)
        command.addChildToNode(name, this->*field, root);
    for (const auto& [name, field] : kFlagElements)
        command.addChildToNode(name, FenwoUtils::xmlBool(this->*field), root);
    XMLNodeHandle dataElement = nullptr;
    command.addChildToNode("xmlData", "", root, dataElement);

    if (withData && !xmlData.empty()) {
        XMLParser2 data;
        XMLNodeHandle dataRoot = nullptr;
        if (data.initWithXMLString(xmlData) && data.getRootNode(dataRoot))
            command.addChildToNode(dataRoot, dataElement);
        else
            command.setValueForXQuery("//command/xmlData", xmlData);
    }

    std::string text;
    command.getXMLString(text);
    return text;
} catch (const std::exception&) {
    return kUndefined;
}
