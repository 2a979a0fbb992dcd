// One message inside the module, with its conversions to and from the host's record and the <command> XML form.
// It is a plain value; one object is not shared between threads while its record is in use.
#pragma once

#include <string>

#include "applet/HoviContainer.h"

class MessageObject {
public:
    MessageObject() = default;
    // Reads only the fields that the record's version has. The record must be valid.
    explicit MessageObject(const MessageStruct& record);
    // A text that is not XML leaves the defaults.
    explicit MessageObject(const std::string& commandXml);
    MessageObject(std::string type, std::string name, std::string data);

    // A synchronous message to version 1.0 of an applet.
    static MessageObject toApplet(std::string appletID, std::string name, std::string data);

    static bool IsValidMessageStruct(const MessageStruct* record);

    // The record points into this object, and is valid until the object is changed or destroyed.
    MessageStruct* convertToMessageStruct() const;

    // "<undefined/>" when it cannot be built.
    std::string ConvertToXMLString(bool withData) const;

    std::string targetType = "Invalid";
    std::string targetID;
    std::string targetVersion;
    std::string targetInstanceID;
    std::string sourceID;
    std::string sourceVersion;
    std::string sourceInstanceID;
    std::string requestID;
    std::string message;
    std::string xmlData;
    bool isAsync = false;
    bool enableLog = true;
    bool mainThread = false;
    bool isMsgExternal = false;
    bool isInterProcessMsg = false;
    bool isInterCoreMsg = false;
    bool reservedFlag = false;

private:
    // Rewritten whole by every conversion, so what a copy inherits here is never read.
    mutable MessageStruct record_{};
};
