// The records that the analytics applet accepts, and their XML. They are plain values that send nothing; a thread
// fills one of its own. Adding an attribute fails for a null name or value.
#pragma once

#include <string>

#include "utils/xml/XMLText.h"

namespace Analytics {

// Names and values, in the order in which they were added.
using Attributes = FenwoUtils::XMLFields;

// An event of the event-tracking service.
struct PlektEvent {
    bool addEventAttribute(const char* name, const char* value);
    bool addIngestAttribute(const char* name, const char* value);

    bool toXMLString(std::string& out) const;
    // The same event for the ingest service. It appends the fields to `eventAttributes`, and a debug classification
    // to `ingestAttributes` while that has fewer than four pairs; so a second call repeats the fields.
    bool toIngestXMLString(std::string& out);

    Attributes eventAttributes;
    Attributes ingestAttributes;
    std::string eventCode;
    std::string eventSubCode;
    std::string userGuid;
    std::string eventReqActionCode;
    std::string userTID;
    std::string blob;
};

// An event of the ingest service.
struct IngestEvent {
    bool addEventAttribute(const char* name, const char* value);

    bool toXMLString(std::string& out) const;

    Attributes attributes;
    std::string projectName;
};

// The application that reports.
struct ClientAppDescriptor {
    bool toXMLString(std::string& out) const;

    std::string clientAppName;
    std::string clientAppVersion;
    std::string plektPrefix;
};

}  // namespace Analytics
