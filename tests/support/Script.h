// Runs of messages and events, written as text, for the fuzzers and the storm. Each line is one step:
//
//     ChangeTheme <data>...</data>      a message and its data
//     signIn:OnLoadEnd https://...      a page event of the sign-in view
//     modal:OnBeforeBrowse https://...  one of the modal view
//     wait 45000                        that many milliseconds pass
//
// Any text is a script.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ModuleRig.h"

namespace support {

// Plays one script on the calling thread, where a dialog that it opens waits for someone to close it.
void playScript(ModuleRig& rig, const std::string& script);

// Plays each script on a thread of its own. Until all have ended the main thread serves them, dismisses their dialogs,
// and calls `meanwhile`.
void playScripts(ModuleRig& rig, const std::vector<std::string>& scripts, const std::function<void()>& meanwhile = {});

// The scripts in the fuzzer's corpus, which between them send every message.
std::vector<std::string> sampleScripts();
std::set<std::string> sampleMessageNames();

}  // namespace support
