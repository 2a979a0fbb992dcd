#pragma once

#include "tests/fuzz/Target.h"
#include "tests/support/Script.h"

// A script that begins by starting the module gets a new one. Starting takes far longer than any other message, so the
// other scripts share a running module, a few hundred at a time.
inline void playToModule(const std::string& script) {
    constexpr int kScriptsPerModule = 200;
    // Not static: at exit it has to go before Qt's own static objects do.
    thread_local support::ModuleRig rig;
    static int scriptsLeft = 0;

    const bool startsItself = script.starts_with("Start");
    if (startsItself || scriptsLeft == 0) {
        rig.finalizeModule();
        startsItself ? rig.initializeModule() : rig.startUp();
        scriptsLeft = startsItself ? 1 : kScriptsPerModule;
    }
    support::playScripts(rig, {script});
    scriptsLeft = rig.host.sent("ShuttingDown").empty() ? scriptsLeft - 1 : 0;

    require(!rig.host.log.mentions("Exception in ") || script.find("Exception in ") != script.npos, "nothing throws");
    rig.host.take();
    rig.host.log.clear();
}
