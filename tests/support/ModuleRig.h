// The whole module behind its C boundary, with everything around it that a host brings: a sandbox, an application
// object with real widgets, the recording host and a clock that the test advances. The thread that makes it is the
// main thread. The module is linked in, because a loaded one keeps its clock to itself.
#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/OffscreenDesktop.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"
#include "tests/support/Wait.h"

namespace support {

using Texts = std::map<std::string, std::string>;

// What initialize() is told: the module is "HoviContainer_Native" 1.0, instance "native-1".
extern const char* const kAppletCommandLine;

// The data of the start-up and relaunch messages.
std::string startWorkflowData(const Texts& arguments = {}, const std::string& startTime = "1000");

// The text at `xpath`; "" when there is none.
std::string valueIn(const std::string& xml, const std::string& xpath);

class ModuleRig {
public:
    // The module is not yet initialised. The host plays the preferences applet, from `preferences`, and the UI engine's
    // "CreateView", whose new views are "view-1", "view-2" and so on.
    ModuleRig();
    ~ModuleRig();

    void initializeModule();
    void finalizeModule();

    // From the page, on the calling thread.
    static std::string send(const std::string& name, const std::string& xmlData = "");
    // On a thread of its own; the main thread has to serve it, as await() does.
    static std::future<std::string> sendFromThread(const std::string& name, const std::string& xmlData = "");
    // `meanwhile` is called again and again until the reply is there; a reply that takes longer than `patience` ends
    // the test program.
    static std::string await(std::future<std::string> reply, const std::function<void()>& meanwhile = {},
                             std::chrono::milliseconds patience = kPatience);

    // Initialises the module, opens the window and loads the page. What was sent and logged so far is then forgotten.
    void startUp(const Texts& arguments = {});
    // Lets the main thread finish all that is queued for it.
    static void settle();
    // Whether the module has ended the host's event loop.
    static bool hasTerminated();

    // What the module reads before it has a client for the preferences applet.
    void writeFallbackPreferences(const std::string& domain, const Texts& values) const;

    Sandbox sandbox;
    TestClock clock;
    // A test may replace or remove it before it initialises the module.
    std::optional<OffscreenDesktop> desktop{std::in_place, sandbox};
    RecordingHost host;
    FenwoUtils::Guarded<Texts> preferences;
    // Known after startUp().
    std::string mainViewGuid;

private:
    bool initialized_ = false;
    std::atomic<int> viewsCreated_ = 0;
};

class ModuleTest : public testing::Test, public ModuleRig {};

}  // namespace support
