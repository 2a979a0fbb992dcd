// What the module sends, as lines that a test can spell out: those of describe(), with GUID in place of a view's guid
// and N in place of a measurement. The builders share no code with the module.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/RecordingHost.h"

namespace support {

using Lines = std::vector<std::string>;

// What was sent since the last take().
Lines transcript(RecordingHost& host);
// The same, less the window's size and mode that finalize() stores: what a module sends once it has ended.
Lines afterTheSave(RecordingHost& host);

Lines joined(std::initializer_list<Lines> parts);

namespace line {

// With the XML declaration before it.
std::string document(const std::string& xml);

std::string toPage(const std::string& text, const std::string& view = "GUID");
std::string toBusinessLogic(const std::string& text);
std::string toAnalytics(const std::string& message, const std::string& data);
std::string toPreferences(const std::string& message, const std::string& fields,
                          const std::string& domain = "example.lumivo.hovi.container");

std::string visibility(bool visible, const std::string& reason = "", const std::string& view = "GUID");
std::string getValue(const std::string& key, const std::string& defaultValue,
                     const std::string& domain = "example.lumivo.hovi.container");
std::string ingestEvent(const std::vector<std::pair<std::string, std::string>>& attributes);
// `context` and `count` are left out when empty.
std::string healthReport(const std::string& workflow, const std::string& context = "", const std::string& count = "");

Lines savedWindow(const std::string& size, const std::string& mode);
Lines quitSequence();

}  // namespace line
}  // namespace support
