// The health reports, and the parameters that the page adds to every event.
#include "container/handlers/Common.h"

using namespace handlers;

void handlers::sendHealthReport(AnalyticsManager::Attributes attributes, const std::string& workflow,
                                bool moveBaseline) {
    attributes.insert({
        {"event.workflow", "Debug"},
        {"event.type", "debug"},
        {"event.subtype", "log"},
        {"event.subcategory", "ContainerUI"},
    });
    const auto context = ApplicationContext::GetInstance();
    FenwoUtils::HealthData sample;
    sample.calculate();
    const auto baseline = moveBaseline ? context->healthData.exchange(sample) : context->healthData.get();
    sample.getHealthIngestParams(attributes, baseline, "Hovi", workflow);
    AnalyticsManager::GetInstance()->sendIngestAnalytics(&attributes);
}

AppletMessageOutput ContainerMessageManager::Start24HrWorkflow(const std::string& xmlData) {
    kLog.info("ContainerMessageManager::Start24hrWorkflow()");
    const auto context = ApplicationContext::GetInstance();
    const bool manual = xmlData == "Manual";
    const int count = manual ? context->start24HrWorkflowCount.load() : ++context->start24HrWorkflowCount;
    sendHealthReport({{"hovi.context", manual ? "manual" : "auto"}, {"hovi.count", std::to_string(count)}}, "CFU",
                     /*moveBaseline=*/!manual);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::Start24HrWorkflowForAnonymousUser(const std::string&) {
    kLog.info("ContainerMessageManager::Start24HrWorkflowForAnonymousUser()");
    const int countBefore = ApplicationContext::GetInstance()->start24HrWorkflowCount++;
    sendHealthReport({{"hovi.context", "auto"}, {"hovi.count", std::to_string(countBefore)}}, "CFU",
                     /*moveBaseline=*/true);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::AddGlobalParams(const std::string& xmlData) {
    kLog.info("addGlobalParams inXMLData => %s", xmlData);
    AnalyticsManager::GetInstance()->addGlobalParams(xmlData);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::RemoveGlobalParams(const std::string& xmlData) {
    kLog.info("removeGlobalParams inXMLData => %s", xmlData);
    AnalyticsManager::GetInstance()->removeGlobalParams(xmlData);
    return kTrue;
}
