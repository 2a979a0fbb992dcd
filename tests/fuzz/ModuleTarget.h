// Plays a script to a freshly initialised module, and ends that.
#pragma once

#include "tests/fuzz/Target.h"
#include "tests/support/Script.h"

inline void playToNewModule(const std::string& script) {
    support::ModuleRig rig;
    rig.initializeModule();
    support::playScripts(rig, {script});
    rig.finalizeModule();
    require(!rig.host.log.mentions("Exception in ") || script.find("Exception in ") != script.npos, "nothing throws");
}
