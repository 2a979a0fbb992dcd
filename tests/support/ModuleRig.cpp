#include "tests/support/ModuleRig.h"

#include <cstdlib>
#include <iostream>

#include <QAbstractEventDispatcher>
#include <QTimer>

#include "applet/HoviContainer.h"
#include "utils/files/FileUtils.h"
#include "utils/xml/XMLParser2.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::FileUtils;
using FenwoUtils::xmlElement;

namespace support {

const char* const kAppletCommandLine =
    "<CommandLineArguments><appletID>HoviContainer_Native</appletID><appletVersion>1.0</appletVersion>"
    "<appletInstanceID>native-1</appletInstanceID></CommandLineArguments>";

std::string startWorkflowData(const Texts& arguments, const std::string& startTime) {
    std::string xml = "<startWorkflowData><CommandLineArguments>";
    for (const auto& [name, value] : arguments)
        xml += xmlElement(name, value);
    return xml + "</CommandLineArguments>" + xmlElement("hoviStartTime", startTime) + "</startWorkflowData>";
}

std::string valueIn(const std::string& xml, const std::string& xpath) {
    FenwoUtils::XMLParser2 document;
    return document.initWithXMLString(xml) ? document.text(xpath) : "";
}

ModuleRig::ModuleRig() {
    host.respond("GetValue", [this](const MessageObject& request) {
        const Texts stored = preferences.get();
        const auto found = stored.find(valueIn(request.xmlData, "//key"));
        return found == stored.end() ? valueIn(request.xmlData, "//default") : found->second;
    });
    host.respond("SetValue", [this](const MessageObject& request) {
        preferences.with(
            [&](Texts& stored) { stored[valueIn(request.xmlData, "//key")] = valueIn(request.xmlData, "//value"); });
        return "Success";
    });
    host.respond("CreateView", [this](const MessageObject& request) {
        const std::string guid = valueIn(request.xmlData, "/xmldata/guid");
        return guid.empty() ? "view-" + std::to_string(++viewsCreated_) : guid;
    });
    host.reply("GetCurrentApplicationVersion", "1.2.3");
}

ModuleRig::~ModuleRig() {
    if (initialized_)
        finalizeModule();
}

void ModuleRig::initializeModule() {
    initialized_ = true;
    EXPECT_TRUE(::initialize(kAppletCommandLine, host.callbacks()));
}

void ModuleRig::finalizeModule() {
    initialized_ = false;
    EXPECT_TRUE(::finalize("HoviContainer_Native"));
}

std::string ModuleRig::send(const std::string& name, const std::string& xmlData) {
    MessageObject message = MessageObject::toApplet("HoviContainer_Native", name, xmlData);
    message.sourceID = "HoviContainer_JS";
    message.sourceVersion = "1.0";
    message.sourceInstanceID = "page-1";
    return deliver(::processMessage, message);
}

std::future<std::string> ModuleRig::sendFromThread(const std::string& name, const std::string& xmlData) {
    return std::async(std::launch::async, send, name, xmlData);
}

std::string ModuleRig::await(std::future<std::string> reply, const std::function<void()>& meanwhile,
                             std::chrono::milliseconds patience) {
    const auto replied = [&] {
        if (meanwhile)
            meanwhile();
        return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    if (!eventually(replied, patience)) {
        // The future would wait for its thread for ever.
        std::cerr << "The module never replied\n";
        std::abort();
    }
    return reply.get();
}

void ModuleRig::startUp(const Texts& arguments) {
    initializeModule();
    send("StartCreateWindowWorkflow", startWorkflowData(arguments));
    send("StartWorkflow", startWorkflowData(arguments));
    mainViewGuid = valueIn(host.sent("CreateView").back().xmlData, "/xmldata/guid");
    send("HostLoadComplete");
    send("JSLoadComplete");
    settle();
    host.take();
    host.log.clear();
}

void ModuleRig::settle() {
    // The dispatcher says when it has run dry, but one more round may follow from what the last one did.
    constexpr int kQuietRounds = 3;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int quiet = 0; dispatcher && quiet < kQuietRounds;)
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
}

bool ModuleRig::hasTerminated() {
    settle();
    // Once the application has been told to exit, a loop does not even start.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    return loop.exec() != 0;
}

void ModuleRig::writeFallbackPreferences(const std::string& domain, const Texts& values) const {
    std::string xml = "<prefs>";
    for (const auto& [key, value] : values)
        xml.append("<property key=\"").append(key).append("\">").append(value).append("</property>");
    std::string folder;
    ASSERT_TRUE(FileUtils::GetDirectoryPath(FileUtils::PATH_TYPE_USER_FENWO, folder));
    sandbox.write(folder.substr(sandbox.root().size() + 1) + "/" + domain + ".default.prefs", xml + "</prefs>");
}

}  // namespace support
