#include "tests/support/Script.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include <QDialog>

#include "container/signin/PavaManager.h"
#include "ui/ModalBrowserManager.h"

namespace support {
namespace {

using std::chrono::milliseconds;

// "handleOSClick" sleeps this long on its caller's thread.
constexpr milliseconds kClickDelay{2500};
constexpr long kLongestWait = 100'000;
// A run of scripts is hundreds of messages, where the patience of a wait is meant for one; a loaded machine under a
// sanitizer takes several times as long as an idle one.
constexpr auto kScriptsPatience = 5 * kPatience;

}  // namespace

void playScript(ModuleRig& rig, const std::string& script) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string data = line.substr(std::min(line.size(), name.size() + 1));
        const std::string event = name.substr(name.find(':') + 1);
        if (name.starts_with("signIn:"))
            PavaManager::JorvCallback(event.c_str(), data.c_str());
        else if (name.starts_with("modal:"))
            ModalBrowserManager::JorvCallback(event.c_str(), data.c_str());
        else if (name == "wait")
            rig.clock.advance(milliseconds(std::clamp(std::strtol(data.c_str(), nullptr, 10), 0L, kLongestWait)));
        else
            ModuleRig::send(name, data);
    }
}

namespace {

void dismissDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            return dialog->reject();
    }
}

}  // namespace

void playScripts(ModuleRig& rig, const std::vector<std::string>& scripts, const std::function<void()>& meanwhile) {
    ModuleRig::await(
        std::async(std::launch::async,
                   [&] {
                       std::vector<std::jthread> players;
                       players.reserve(scripts.size());
                       for (const std::string& script : scripts)
                           players.emplace_back([&] { playScript(rig, script); });
                       return std::string();
                   }),
        [&] {
            dismissDialogs();
            if (rig.clock.waitsOf(kClickDelay) > 0)
                rig.clock.advance(kClickDelay);
            if (meanwhile)
                meanwhile();
        },
        kScriptsPatience);
}

std::vector<std::string> sampleScripts() {
    const std::filesystem::directory_iterator folder(HOVI_SAMPLE_SCRIPTS);
    std::vector<std::string> scripts;
    for (const auto& file : std::set<std::filesystem::path>(begin(folder), end(folder)))
        scripts.push_back(readFile(file));
    return scripts;
}

std::set<std::string> sampleMessageNames() {
    std::set<std::string> names;
    for (const std::string& script : sampleScripts()) {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);)
            names.insert(line.substr(0, line.find(' ')));
    }
    std::erase_if(names, [](const std::string& name) { return name == "wait" || name.find(':') != name.npos; });
    return names;
}

}  // namespace support
