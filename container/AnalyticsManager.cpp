/*
 * Turns calls into XML messages for the analytics applet, which go out through send(). Events pass
 * through sendEvent() first, which adds the attributes and writes the XML. Changes of the global
 * parameters first make sure that a workflow id is stored.
 */
#include "container/AnalyticsManager.h"

#include "applet/AnalyticsEvents.h"
#include "applet/AppletMessageManager.h"
#include "container/Applets.h"
#include "utils/analytics/AnalyticsUtils.h"
#include "utils/xml/XMLText.h"

namespace {

void send(const std::string& message, const std::string& xml) {
    GetMessageManager()->sendAsyncMessageToApplet(applets::kAnalytics, applets::kVersion, message, xml);
}

// The event is taken by value, so the attributes go into a copy and the caller's event stays as it
// was. Any type with addEventAttribute() and toXMLString() will do.
template <class Event>
void sendEvent(const std::string& message, Event event, const AnalyticsManager::Attributes& attributes) {
    for (const auto& [name, value] : attributes)
        event.addEventAttribute(name.c_str(), value.c_str());
    std::string xml;
    event.toXMLString(xml);
    send(message, xml);
}

// Also stores a new id when there is none, which the analytics applet needs before its global parameters change.
std::string workflowId() {
    return FenwoUtils::AnalyticsUtils::GetWorkflowID(FenwoUtils::AnalyticsUtils::kQuarlWorkflow, false);
}

}  // namespace

void AnalyticsManager::setParvoVersion(const std::string& version) const {
    send("SetParvoVersion", FenwoUtils::xmlElement("parvoVersion", version));
}

void AnalyticsManager::setWorkflowId() const {
    send("SetQuarlWorkflowID", FenwoUtils::xmlElement("quarlWorkflowID", workflowId()));
}

void AnalyticsManager::addGlobalParams(const std::string& xml) const {
    // Called for its effect only, and so before the message is sent; the id itself is not needed.
    workflowId();
    send("quenta.analytics.ingest.addGlobalParams", xml);
}

void AnalyticsManager::removeGlobalParams(const std::string& xml) const {
    workflowId();
    send("quenta.analytics.ingest.removeGlobalParams", xml);
}

void AnalyticsManager::sendIngestAnalytics(const Attributes* attributes) const {
    if (attributes)
        sendEvent("quenta.analytics.ingest.sendEvent", Analytics::IngestEvent(), *attributes);
}

void AnalyticsManager::sendDebugIngestAnalytics(Attributes* attributes) const {
    if (!attributes)
        return;
    // Inserting skips names that are already there: a map with "event.type" set to "error" keeps
    // it and gains the other three. The additions stay in the caller's map after the call.
    attributes->insert({
        {"event.workflow", "Debug"},
        {"event.subcategory", "Hovi Container"},
        {"event.subtype", "log"},
        {"event.type", "debug"},
    });
    sendIngestAnalytics(attributes);
}

void AnalyticsManager::sendPlektAnalytics(const std::string& eventCode, const std::string& eventSubCode,
                                          const Attributes& attributes) const {
    Analytics::PlektEvent event;
    event.eventCode = eventCode;
    event.eventSubCode = eventSubCode;
    sendEvent("quenta.analytics.plekt.sendEvent", event, attributes);
}

void AnalyticsManager::sendLaunchEvent(const std::string& trigger) const {
    const Attributes attributes{
        {"event.workflow", "Launch"}, {"event.type", "launch"}, {"event.subcategory", "Initialize"},
        {"event.subtype", "app"},     {"event.value", trigger},
    };
    // The local map may be passed by address because the XML is complete before the call returns.
    sendIngestAnalytics(&attributes);
}
