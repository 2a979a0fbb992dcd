#include "applet/AnalyticsEvents.h"

#include "utils/xml/XMLParser2.h"

using FenwoUtils::XMLFields;
using FenwoUtils::XMLNodeHandle;

namespace Analytics {
namespace {

struct EventField {
    std::string PlektEvent::*value;
    const char* elementName;
    const char* ingestName;
    bool isSentWhenEmpty = false;
};

constexpr EventField kEventFields[] = {
    {&PlektEvent::eventCode, "eventCode", "event_code", true},
    {&PlektEvent::eventSubCode, "eventSubCode", "event_subcode"},
    {&PlektEvent::userGuid, "userGuid", "userGuid"},
    {&PlektEvent::eventReqActionCode, "eventReqActionCode", "eventReqActionCode"},
    {&PlektEvent::userTID, "userTID", "userTID"},
    {&PlektEvent::blob, "blob", "blob"},
};

constexpr std::pair<const char*, const char*> kDebugClassification[] = {
    {"event.workflow", "Debug"},
    {"event.subtype", "log"},
    {"event.subcategory", "Hovi"},
    {"event.type", "debug"},
};

// The fields to send, each under the name that one of the two services knows it by.
XMLFields fieldsOf(const PlektEvent& event, const char* EventField::*name) {
    XMLFields fields;
    for (const EventField& field : kEventFields) {
        if (const std::string& value = event.*field.value; field.isSentWhenEmpty || !value.empty())
            fields.emplace_back(field.*name, value);
    }
    return fields;
}

bool add(Attributes& attributes, const char* name, const char* value) {
    if (!name || !value)
        return false;
    attributes.emplace_back(name, value);
    return true;
}

bool writeEvent(const XMLFields& fields, const Attributes& parameters, std::string& out) {
    FenwoUtils::XMLParser2 document;
    XMLNodeHandle root = nullptr;
    bool isBuilt = document.initWithXMLString("<event/>") && document.getRootNode(root);
    for (const auto& [name, value] : fields)
        isBuilt &= document.addChildToNode(name, value, root);

    XMLNodeHandle list = nullptr;
    isBuilt &= document.addChildToNode("eventParamData", "", root, list);
    for (const auto& [name, value] : parameters) {
        XMLNodeHandle parameter = nullptr;
        isBuilt &= document.addChildToNode("eventParam", value, list, parameter) &&
                   document.addAttributeToNode(parameter, "name", name);
    }
    return isBuilt && document.getXMLString(out);
}

}  // namespace

bool PlektEvent::addEventAttribute(const char* name, const char* value) {
    return add(eventAttributes, name, value);
}

bool PlektEvent::addIngestAttribute(const char* name, const char* value) {
    return add(ingestAttributes, name, value);
}

bool PlektEvent::toXMLString(std::string& out) const {
    return writeEvent(fieldsOf(*this, &EventField::elementName), eventAttributes, out);
}

bool PlektEvent::toIngestXMLString(std::string& out) {
    const XMLFields fields = fieldsOf(*this, &EventField::ingestName);
    eventAttributes.insert(eventAttributes.end(), fields.begin(), fields.end());
    if (ingestAttributes.size() < std::size(kDebugClassification))
        ingestAttributes.insert(ingestAttributes.end(), std::begin(kDebugClassification),
                                std::end(kDebugClassification));

    Attributes parameters;
    for (const auto& [name, value] : eventAttributes)
        parameters.emplace_back("hovi." + name, value);
    parameters.insert(parameters.end(), ingestAttributes.begin(), ingestAttributes.end());
    return writeEvent({}, parameters, out);
}

bool IngestEvent::addEventAttribute(const char* name, const char* value) {
    return add(attributes, name, value);
}

bool IngestEvent::toXMLString(std::string& out) const {
    XMLFields fields;
    if (!projectName.empty())
        fields.emplace_back("projectName", projectName);
    return writeEvent(fields, attributes, out);
}

bool ClientAppDescriptor::toXMLString(std::string& out) const {
    out = FenwoUtils::xmlRecord(
        "ClientAppDescriptor",
        {{"clientAppName", clientAppName}, {"clientAppVersion", clientAppVersion}, {"plektPrefix", plektPrefix}});
    return true;
}

}  // namespace Analytics
