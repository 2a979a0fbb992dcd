/*
 * Turns the messages that a recording host has collected into comparable lines, and builds the
 * lines that a test expects. On the recorded side, values that differ from run to run are replaced
 * by fixed words. On the expected side, small builders nest: a payload is wrapped as an XML
 * document, then put behind the name and version of its receiver. Both sides must agree to the
 * character, so spacing and the order of elements matter here.
 */
#include "tests/support/Transcript.h"

#include <regex>

namespace support {

// Takes the messages from the host, so a second call gives only what was sent in between.
Lines transcript(RecordingHost& host) {
    // A workflow id, which is in braces, stays.
    static const std::regex kGuid("([^{])[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}");
    // Only whole numbers between the tags match: "event.value">-12< becomes "event.value">N<,
    // while a value such as a button's title stays as it is.
    static const std::regex kMeasurement("(\"(event\\.value|hovi\\.(rel|total)_[a-z_]+)\">)-?[0-9]+<");
    Lines lines = describe(host.take());
    // The character before a guid is captured and put back, so "1.0#" and a guid become
    // "1.0#GUID". A guid at the very start of a line would not match, having no character before
    // it.
    for (std::string& text : lines)
        text = std::regex_replace(std::regex_replace(text, kGuid, "$1GUID"), kMeasurement, "$1N<");
    return lines;
}

Lines afterTheSave(RecordingHost& host) {
    Lines lines = transcript(host);
    // Both the receiver and the key must fit, so a SetValue for another key stays in the list.
    std::erase_if(lines, [](const std::string& text) {
        const bool aSave = text.starts_with("Applet/RanthPrefs_CoreExt/1.0 SetValue ");
        return aSave && (text.find("<key>windowSize</key>") != std::string::npos ||
                         text.find("<key>windowMode</key>") != std::string::npos);
    });
    return lines;
}

Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

namespace line {

std::string document(const std::string& xml) {
    return "<?xml version=\"1.0\"?>" + xml;
}

// An empty view leaves out the "#" as well, which gives the address of the page without a
// particular view.
std::string toPage(const std::string& text, const std::string& view) {
    return "Applet/HoviContainer_JS/1.0" + (view.empty() ? "" : "#" + view) + " " + text;
}

std::string toBusinessLogic(const std::string& text) {
    return "Applet/RanthContainer_BL/1.0 " + text;
}

std::string toAnalytics(const std::string& message, const std::string& data) {
    return "Applet/Analytics_CoreExt/1.0 " + message + " [async] " + data;
}

// The domain always comes first in the payload, before the caller's fields.
std::string toPreferences(const std::string& message, const std::string& fields, const std::string& domain) {
    return "Applet/RanthPrefs_CoreExt/1.0 " + message + " " +
           document("<ranthprefs><appID>" + domain + "</appID>" + fields + "</ranthprefs>");
}

std::string visibility(bool visible, const std::string& reason, const std::string& view) {
    const std::string flag = visible ? "true" : "false";
    const std::string data = "<data><isVisible>" + flag + "</isVisible><reason>" + reason + "</reason></data>";
    return toPage("HoviVisibilityChange [async] " + document(data), view);
}

std::string getValue(const std::string& key, const std::string& defaultValue, const std::string& domain) {
    const std::string question = "<key>" + key + "</key><default>" + defaultValue + "</default>";
    return toPreferences("GetValue", question + "<encrypted>false</encrypted><global>true</global>", domain);
}

// Attributes keep the order given, and values go in unescaped, so a value with markup characters
// must be passed already escaped.
std::string ingestEvent(const std::vector<std::pair<std::string, std::string>>& attributes) {
    std::string list;
    for (const auto& [name, value] : attributes)
        list.append("<eventParam name=\"").append(name).append("\">").append(value).append("</eventParam>");
    return toAnalytics("quenta.analytics.ingest.sendEvent",
                       document("<event><eventParamData>" + list + "</eventParamData></event>"));
}

// Measurements are spelled "N" from the start, to match what transcript() leaves in their place.
std::string healthReport(const std::string& workflow, const std::string& context, const std::string& count) {
    std::vector<std::pair<std::string, std::string>> attributes{
        {"event.event_code", "health-check"},
        {"event.subcategory", "ContainerUI"},
        {"event.subtype", "log"},
        {"event.type", "debug"},
        {"event.workflow", "Debug"},
        {"hovi.context", context},
        {"hovi.count", count},
        {"hovi.process_name", "Hovi"},
        {"hovi.rel_cpu_usage", "N"},
        {"hovi.rel_memory_usage", "N"},
        {"hovi.rel_time_elapsed", "N"},
        {"hovi.total_cpu_usage", "N"},
        {"hovi.total_memory_usage", "N"},
        {"hovi.total_time_elapsed", "N"},
        {"hovi.workflow", workflow},
    };
    // Drops whatever is empty, not just the two optional arguments. With a workflow alone, 13 of
    // the 15 attributes remain.
    std::erase_if(attributes, [](const auto& attribute) { return attribute.second.empty(); });
    return ingestEvent(attributes);
}

// Size comes before mode, and a test that compares whole lists relies on that order.
Lines savedWindow(const std::string& size, const std::string& mode) {
    const std::string flags = "<encrypted>false</encrypted><persist>true</persist><global>true</global>";
    return {toPreferences("SetValue", "<key>windowSize</key><value>" + size + "</value>" + flags),
            toPreferences("SetValue", "<key>windowMode</key><value>" + mode + "</value>" + flags)};
}

// The order is part of the expectation: the page hears "hidden" before the business logic is told,
// and "quit" comes last.
Lines quitSequence() {
    return {visibility(false, "hidden"),
            toBusinessLogic("UIQuitWorkflow"),
            toBusinessLogic("quenta.core.AppletUnRegistration"),
            "Core ReleaseWaitingRequests",
            "Core ShuttingDown <undefined/>",
            visibility(false, "quit")};
}

}  // namespace line
}  // namespace support
