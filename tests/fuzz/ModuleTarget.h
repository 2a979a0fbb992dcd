#pragma once

#include <algorithm>
#include <sstream>
#include <string_view>

#include "tests/fuzz/Target.h"
#include "tests/support/Script.h"

// The script without its lines that send a message that opens a system panel (Qt builds its file dialog, some 90 ms)
// or may end the module (the next script then starts a new one, some 60 ms).
inline std::string withoutPanelsOrQuitting(const std::string& script) {
    constexpr std::string_view kSlowMessages[] = {
        "ShowFilePickerDialog", "ShowSaveDialog", "QuitUI", "handleUIQuit", "OnRenderProcessTerminated",
    };
    std::string kept;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (std::ranges::find(kSlowMessages, line.substr(0, line.find(' '))) == std::end(kSlowMessages))
            kept.append(line).append("\n");
    }
    return kept;
}

// Starting the module takes far longer than any message, so scripts share a running module, a few hundred at a time;
// one that begins with a start-up message plays there as a second start-up would. The script after them gets a new
// module: from before start-up when it begins with such a message, else started up.
inline void playToModule(const std::string& script) {
    constexpr int kScriptsPerModule = 500;
    // Not static: at exit it has to go before Qt's own static objects do.
    thread_local support::ModuleRig rig;
    static int scriptsLeft = 0;

    if (scriptsLeft == 0) {
        rig.finalizeModule();
        script.starts_with("Start") ? rig.initializeModule() : rig.startUp();
        scriptsLeft = kScriptsPerModule;
    }
    support::playScripts(rig, {script});
    scriptsLeft = rig.host.sent("ShuttingDown").empty() ? scriptsLeft - 1 : 0;

    require(!rig.host.log.mentions("Exception in ") || script.find("Exception in ") != script.npos, "nothing throws");
    rig.host.take();
    rig.host.log.clear();
}
