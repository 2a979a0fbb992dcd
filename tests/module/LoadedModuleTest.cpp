// The staged bundle, as a host meets it: through dlopen.
#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <malloc.h>

#include <QProcess>
#include <QThreadPool>

#include "tests/support/LoadedModule.h"
#include "tests/support/ModuleRig.h"
#include "tests/support/Transcript.h"

using namespace support;

namespace {

struct Usage {
    long threads = count("/proc/self/task");
    long descriptors = count("/proc/self/fd");
    // 0 under a sanitizer, whose own leak check then stands in.
    std::size_t heapBytes = mallinfo2().uordblks;
    std::string threadNames = names();

    static long count(const char* folder) { return std::distance(std::filesystem::directory_iterator(folder), {}); }

    // The names of the threads, so that a failure says whose thread stayed.
    static std::string names() {
        std::string names;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            names += name + ' ';
        }
        return names;
    }
};

class LoadedModuleTest : public testing::Test {
protected:
    void startUpAndEnd(const LoadedModule& module) {
        ASSERT_TRUE(module.initialize(kAppletCommandLine, host.callbacks()));
        for (const char* name : {"StartCreateWindowWorkflow", "StartWorkflow", "HostLoadComplete", "JSLoadComplete"})
            EXPECT_EQ(module.send(name, startWorkflowData({{"tab", "Home"}})), "true") << name;
        module.send("CreateAppMenu",
                    "<menu><menuList><menu><title>File</title><menuList><menu><id>kCut</id>"
                    "<shortcut>cmd+x</shortcut></menu></menuList></menu></menuList></menu>");
        module.send("ChangeTheme", "<data><theme>darkest</theme><fgState>true</fgState></data>");
        EXPECT_EQ(module.send("GetProcessCommandline", "<commandLine>tab</commandLine>"), "Home");
        EXPECT_TRUE(eventually([] { return findWidget("cefContainerView")->isVisible(); }));
        host.take();
        EXPECT_TRUE(module.finalize("HoviContainer_Native"));
        EXPECT_THAT(afterTheSave(host), testing::IsEmpty());
    }

    void loadStartUpAndUnload() {
        startUpAndEnd(LoadedModule(HOVI_MODULE));
        ASSERT_EQ(dlopen(HOVI_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "it is still loaded";
        // Anything that the module had left in the event loop would now run code that is gone.
        ModuleRig::settle();
        EXPECT_THAT(transcript(host), testing::IsEmpty());
        host.log.clear();
    }

    Sandbox sandbox;
    OffscreenDesktop desktop{sandbox};
    RecordingHost host;
};

TEST(ExportsTest, AreTheBoundaryAndNothingElse) {
    QProcess symbols;
    symbols.start("nm",
                  {"--dynamic", "--defined-only", "--extern-only", "--demangle", "--format=just-symbols", HOVI_MODULE});
    ASSERT_TRUE(symbols.waitForFinished());
    QStringList names = QString(symbols.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names.join(' ').toStdString(),
              "GetMessageManager() finalize initialize kLogMessageFnPtr kModuleName processMessage");
}

TEST_F(LoadedModuleTest, TwoHundredRoundsLeaveNothingBehind) {
    // Qt draws large images on pooled threads of its own, which linger for half a minute once idle.
    QThreadPool::globalInstance()->setExpiryTimeout(100);
    // Qt and the C library fill caches of their own at first.
    constexpr int kWarmUp = 20;
    constexpr int kRounds = 200;
    constexpr std::size_t kHeapNoise = 64 << 10;

    for (int round = 0; round < kWarmUp && !HasFailure(); ++round)
        loadStartUpAndUnload();
    const Usage before;
    for (int round = 0; round < kRounds && !HasFailure(); ++round)
        loadStartUpAndUnload();

    // The kernel lists a thread for a moment after it has been joined.
    EXPECT_TRUE(eventually([&] { return Usage().threads <= before.threads; }))
        << "before: " << before.threadNames << "\nnow: " << Usage().threadNames;
    // Qt closes some descriptors of its own lazily, so fewer than before is fine; a leak shows as more.
    EXPECT_TRUE(eventually([&] { return Usage().descriptors <= before.descriptors; }));
    const Usage after;
    EXPECT_LT(after.heapBytes, before.heapBytes + kHeapNoise) << before.heapBytes << " bytes before";
}

}  // namespace
