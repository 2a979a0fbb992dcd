/*
 * Tests the applet side of the message boundary through its plain functions: initialize,
 * processMessage and finalize. A recording host stands in for the other side, answers with replies
 * prepared by the test, and keeps the messages and log lines it receives. One manager serves the
 * whole process, so its identity and handler tables carry over from test to test; the fixture
 * starts it anew with a fresh host each time. The replaced new and delete let one test count the
 * allocations of a dispatch.
 */
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <thread>

#include <gmock/gmock.h>

#include "applet/AppletMessageManager.h"
#include "applet/CoreHelper.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/Sandbox.h"

namespace {

// Counts what the calling thread allocates while a CountedAllocations lives. Each unaligned form of new and delete
// in this binary is replaced below by malloc and free, so that a sanitizer sees every pair match.
thread_local long* allocationCount = nullptr;

// Must not be nested, since the end of an inner one stops the counting for the outer one too. It
// cannot be copied, because the thread's pointer refers to the count inside this very object.
class CountedAllocations {
public:
    CountedAllocations() { allocationCount = &count_; }
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;
    ~CountedAllocations() { allocationCount = nullptr; }

    long count() const { return count_; }

private:
    long count_ = 0;
};

// Returns null on failure, as the nothrow forms of new must. It must not allocate through new
// itself, or it would call itself without end.
void* allocate(std::size_t size) noexcept {
    if (allocationCount)
        ++*allocationCount;
    // malloc(0) may return null, which would look like a lack of memory, so an empty request asks
    // for one byte.
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}

// Out of line, or the compiler sees free() called on what operator new gave, and warns.
[[gnu::noinline]] void freeMemory(void* memory) noexcept {
    std::free(memory);
}

}  // namespace

// Replacements must stand in the global namespace, which is why the unnamed one is closed before
// them and opened again after. They serve the whole binary, and count just on a thread that has a
// counter.
void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    freeMemory(memory);
}
void operator delete[](void* memory) noexcept {
    freeMemory(memory);
}
// The size is of no use here, as free() finds it by itself.
void operator delete(void* memory, std::size_t) noexcept {
    freeMemory(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    freeMemory(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    freeMemory(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    freeMemory(memory);
}

namespace {

using support::describe;
using support::LogLine;
using testing::ElementsAre;
using testing::IsEmpty;

// The using declaration makes registerHandler public, so that tests can register these methods.
// The four handlers cover the cases that dispatch tells apart: a constant reply, a computed one,
// one that needs the whole message, and an exception.
class TestManager : public AppletMessageManager {
public:
    using AppletMessageManager::registerHandler;

    AppletMessageOutput constant(const std::string&) { return kTrue; }
    // The prefix shows which object has answered: "i:" is the manager that the fixture started,
    // and a bare ":" an object that was never given an identity.
    AppletMessageOutput echo(const std::string& data) { return identity().appletInstanceID + ":" + data; }
    AppletMessageOutput source(const MessageObject& message) { return message.sourceID; }
    AppletMessageOutput fail(const std::string&) { throw std::runtime_error("out of luck"); }

    // Instances have to be of this class too, since the registered handlers are its methods.
    std::unique_ptr<AppletMessageManager> createInstance() override { return std::make_unique<TestManager>(); }
};

class AppletBoundary : public testing::Test {
protected:
    void SetUp() override { start(""); }

    // Runs again within a test to change the command line; `more` goes in ahead of the identity.
    // Clearing the log drops the line that the start itself causes.
    void start(const std::string& more) {
        const std::string commandLine = "<CommandLineArguments>" + more +
                                        "<appletID>Native</appletID><appletVersion>2</appletVersion>"
                                        "<appletInstanceID>i</appletInstanceID></CommandLineArguments>";
        ASSERT_TRUE(initialize(commandLine.c_str(), host.callbacks()));
        host.log.clear();
    }

    // Without an instance the message goes to the fixture's manager. An empty answer is also what
    // an undefined name, a failed handler or a vanished object gives.
    static std::string ask(const std::string& name, const std::string& instance = "") {
        MessageObject message = MessageObject::toApplet("Native", name, "data");
        message.sourceID = "asker";
        message.targetInstanceID = instance;
        return support::deliver(processMessage, message);
    }

    support::RecordingHost host;
    // Lives longer than the fixture, unlike the host, which is new for each test.
    AppletMessageManager& manager = *GetMessageManager();
};

TEST_F(AppletBoundary, InvalidArgumentsAreRefusedSilently) {
    EXPECT_FALSE(initialize(nullptr, host.callbacks()));
    EXPECT_FALSE(initialize("<a/>", nullptr));
    EXPECT_FALSE(finalize(nullptr));

    const MessageObject valid("Core", "Name", "");
    EXPECT_STREQ(processMessage(valid.convertToMessageStruct(), nullptr), "InvalidArguments");
    // Starts out set, so that the null found below proves that the refusal has cleared it.
    FreeReplyFn release = AppletMessageOutput::freeOutput;
    EXPECT_STREQ(processMessage(nullptr, &release), "InvalidArguments");
    EXPECT_EQ(release, nullptr);
    using Record = MessageStruct;
    for (const auto text :
         {&Record::targetType, &Record::targetID, &Record::targetVersion, &Record::targetInstanceID, &Record::sourceID,
          &Record::sourceVersion, &Record::sourceInstanceID, &Record::message, &Record::xmlData}) {
        // A fresh copy per round, so that a single text is missing at a time. It copies pointers
        // alone, and `valid` keeps the texts alive.
        Record record = *valid.convertToMessageStruct();
        record.*text = nullptr;
        EXPECT_STREQ(processMessage(&record, &release), "InvalidArguments");
    }
    EXPECT_THAT(host.log.lines(), IsEmpty());
}

TEST_F(AppletBoundary, StartAndEndAreLoggedWhenTheHostTakesLines) {
    InitializationStructure silent = *host.callbacks();
    // Without a log function the start must still succeed, just unheard: "<unheard/>" is missing
    // from the lines expected below.
    silent.logMessageFnPtr = nullptr;
    EXPECT_TRUE(initialize("<unheard/>", &silent));
    // Text that is not XML is accepted and leaves the identity as it was. The percent signs show
    // that logged text is never taken for a format.
    EXPECT_TRUE(initialize("<not XML \xff%s", host.callbacks()));
    finalize("%n");
    EXPECT_THAT(host.log.lines(), ElementsAre(LogLine{30, "HoviContainer", "", "Initialize called: <not XML \xff%s"},
                                              LogLine{30, "HoviContainer", "", "Finalize called: %n"}));
    EXPECT_EQ(manager.identity().appletID, "Native");
}

TEST(AppletMessageOutput, ALiteralWinsAndIsHandedOverAsItIs) {
    AppletMessageOutput output(std::string("own"));
    FreeReplyFn release = nullptr;
    for (const auto& [literal, text] : {std::pair{kTrue, "true"}, {kNoReply, "own"}}) {
        output.raw = literal;
        // Compares addresses and not characters, so a copy of the literal would fail.
        EXPECT_EQ(output.GetOutput(&release), literal);
        // With kNoReply in place the string form falls back to the output's own text, while the
        // raw form above still returns the literal.
        EXPECT_EQ(output.GetOutputStr(), text);
        EXPECT_TRUE(output.HasOutputData());
    }
    EXPECT_FALSE(AppletMessageOutput(kNoReply).HasOutputData());
    // An empty text needs no copy, so there is nothing to release.
    EXPECT_STREQ(AppletMessageOutput(std::string()).GetOutput(&release), "");
    EXPECT_EQ(release, nullptr);
}

TEST_F(AppletBoundary, ConstantRepliesAreBorrowedAndOthersCopied) {
    TestManager::registerHandler("Constant", &TestManager::constant);
    TestManager::registerHandler("Echo", &TestManager::echo);
    FreeReplyFn release = nullptr;

    const char* copy = processMessage(MessageObject("Applet", "Echo", "\xff").convertToMessageStruct(), &release);
    EXPECT_STREQ(copy, "i:\xff");
    ASSERT_NE(release, nullptr);
    // A copied reply belongs to the caller, who hands it back through the function that came with
    // it. `copy` must not be read after this.
    EXPECT_TRUE(release(copy));

    // `release` is still set from the copied reply, so the null below shows that a constant reply
    // resets it.
    EXPECT_STREQ(processMessage(MessageObject("Applet", "Constant", "").convertToMessageStruct(), &release), "true");
    EXPECT_EQ(release, nullptr);
}

TEST_F(AppletBoundary, DispatchCopiesEachTextOnceAndHandsAConstantOverAsItIs) {
    // Held here for the whole test, because registration does not keep the object alive.
    const auto bound = std::make_shared<TestManager>();
    TestManager::registerHandler("ConstantOnTheReceiver", &TestManager::constant);
    TestManager::registerHandler("ConstantOnItsOwnObject", &TestManager::constant, bound);

    for (const char* name : {"ConstantOnTheReceiver", "ConstantOnItsOwnObject"}) {
        SCOPED_TRACE(name);
        // Every text is too long for a string to keep inside itself, so each copy of one is one allocation.
        const std::string text(40, 't');
        // Type, name and data, with the seven fields below, make the ten texts that the limit of
        // ten allocations allows for.
        MessageObject message("Applet" + text, name, "<data>" + text + "</data>");
        for (std::string* field :
             {&message.targetID, &message.targetVersion, &message.targetInstanceID, &message.sourceID,
              &message.sourceVersion, &message.sourceInstanceID, &message.requestID})
            *field = text;
        // Made ahead of the counting, so that the cost of building the record is not laid on the
        // dispatch.
        const MessageStruct* record = message.convertToMessageStruct();
        FreeReplyFn release = AppletMessageOutput::freeOutput;
        processMessage(record, &release);  // what is made once, on first use, is not the dispatch's

        long allocations = 0;
        const char* reply = nullptr;
        {
            // The block ends the counting before the checks, which may allocate on their own
            // account.
            const CountedAllocations counted;
            reply = processMessage(record, &release);
            allocations = counted.count();
        }
        EXPECT_EQ(reply, kTrue);
        EXPECT_EQ(release, nullptr);
        EXPECT_LE(allocations, 10) << "more than one copy of each of the ten texts";
    }
}

TEST_F(AppletBoundary, DispatchPrefersTheLatestDataHandler) {
    // The tables outlive a test, so a repeated run needs a name of its own.
    static int runs = 0;
    const std::string name = "Name" + std::to_string(++runs);
    // The three registrations use one name. A handler for the whole message answers while it is
    // alone, then gives way to one for the data, and of two for the data the later one answers.
    TestManager::registerHandler(name.c_str(), &TestManager::source);
    EXPECT_EQ(ask(name), "asker");
    TestManager::registerHandler(name.c_str(), &TestManager::constant);
    TestManager::registerHandler(name.c_str(), &TestManager::echo);
    EXPECT_EQ(ask(name), "i:data");

    // Names are told apart by case: in the first run "Name1" is defined and "name1" is not.
    EXPECT_EQ(ask("name1"), "");
    EXPECT_THAT(host.log.lines(), ElementsAre(LogLine{20, "HoviContainer", "AppletMessageManager",
                                                      "WARN: name1 message is not defined"}));
}

TEST_F(AppletBoundary, BoundEntryGoesAwayWithItsObject) {
    auto object = std::make_shared<TestManager>();
    TestManager::registerHandler("Bound", &TestManager::echo, object);
    TestManager::registerHandler("BoundWhole", &TestManager::source, object);
    EXPECT_EQ(ask("Bound"), ":data");
    // A handler for the whole message stays silent when bound to an object; unbound, it would have
    // answered "asker".
    EXPECT_EQ(ask("BoundWhole"), "");
    // This was the last owner, so the object dies here and its entry must fall silent instead of
    // calling into it.
    object.reset();
    EXPECT_EQ(ask("Bound"), "");
}

TEST_F(AppletBoundary, ALaterRegistrationReplacesWhatTheNameWasBoundTo) {
    auto first = std::make_shared<TestManager>();
    TestManager::registerHandler("Rebound", &TestManager::echo, first);
    EXPECT_EQ(ask("Rebound"), ":data");
    TestManager::registerHandler("Rebound", &TestManager::echo);
    EXPECT_EQ(ask("Rebound"), "i:data");
    auto second = std::make_shared<TestManager>();
    TestManager::registerHandler("Rebound", &TestManager::echo, second);
    TestManager::registerHandler("Rebound", &TestManager::echo, first);
    // Both objects answer ":data", so letting the replaced one go first shows that the entry now
    // depends on `first` alone.
    second.reset();
    EXPECT_EQ(ask("Rebound"), ":data");
    first.reset();
    // The unbound handler registered earlier under this name does not come back.
    EXPECT_EQ(ask("Rebound"), "");
}

TEST_F(AppletBoundary, TablesMayBeReadWhileAnotherThreadRegisters) {
    // The destructor of jthread asks for a stop and joins, so the thread also ends when the
    // assertion below leaves the test early.
    const std::jthread registrar([](const std::stop_token& stop) {
        for (int round = 0; !stop.stop_requested(); ++round) {
            // The object dies as soon as the call is over, so a reader may catch it alive and get
            // ":data", or too late and get nothing. Both are right; a crash or another text is
            // not.
            TestManager::registerHandler("Busy", &TestManager::echo, std::make_shared<TestManager>());
            // Up to 500 further names make the table grow while it is being read.
            TestManager::registerHandler(std::to_string(round % 500).c_str(), &TestManager::constant);
        }
    });
    for (int round = 0; round < 5000; ++round)
        ASSERT_THAT(ask("Busy"), testing::AnyOf("", ":data"));
}

TEST_F(AppletBoundary, ExceptionStaysInside) {
    TestManager::registerHandler("Fail", &TestManager::fail);
    // The caller gets an empty reply, and the reason goes to the log at level 50.
    EXPECT_EQ(ask("Fail"), "");
    EXPECT_THAT(host.log.texts(50), ElementsAre("Exception in processMessage: out of luck"));
}

TEST_F(AppletBoundary, InstancesGetTheirOwnMessagesUntilRemoved) {
    TestManager::registerHandler("Echo", &TestManager::echo);
    EXPECT_EQ(AppletMessageManager::getInstance("x", false), nullptr);
    // Held weakly, so that its end can be seen below. Until then the manager's side keeps it
    // alive, since the test does not.
    const std::weak_ptr named = AppletMessageManager::getInstance("x", true);
    const auto unnamed = AppletMessageManager::getInstance("", true);
    // An instance without a name is given an ID of 36 characters.
    EXPECT_EQ(unnamed->identity().appletInstanceID.size(), 36u);
    EXPECT_EQ(ask("Echo", "x"), "x:data");

    // `unnamed` still owns the object after its removal, so its address stays valid for the second
    // attempt, which finds nothing to remove.
    EXPECT_TRUE(AppletMessageManager::removeInstance(unnamed.get()));
    EXPECT_FALSE(AppletMessageManager::removeInstance(unnamed.get()));
    // Drops the instances that are left. A message for "x" then falls back to the main manager,
    // hence "i:data" below.
    EXPECT_FALSE(finalize("done"));
    EXPECT_TRUE(named.expired());
    EXPECT_EQ(ask("Echo", "x"), "i:data");
}

TEST_F(AppletBoundary, SendsCarryTheirTargetFlagsAndTheAppletsIdentity) {
    host.reply("M", "answer");
    // A manager that was never initialized has no host to ask, so the reply is empty and nothing
    // is recorded.
    EXPECT_EQ(TestManager().sendSyncMessageToCore("M", "d"), "");
    EXPECT_EQ(manager.sendSyncMessageToCore("M", "d"), "answer");
    manager.sendAsyncMessageToCore("M", "d");
    manager.sendSyncMessageToContainer("M", "d");
    manager.sendAsyncMessageToContainer("M", "d");
    manager.sendSyncMessageToProcessExe("M", "d");
    // The last argument adds the "main" flag to the asynchronous one.
    manager.sendAsyncMessageToProcessExe("M", "d", true);
    manager.sendSyncMessageToApplet("A", "3", "M", "d");
    EXPECT_EQ(manager.sendAsyncMessageToApplet("A", "3", "Unanswered", "d"), "");
    EXPECT_THAT(describe(host.take()),
                ElementsAre("Core M d", "Core M [async] d", "Container M d", "Container M [async] d", "ProcessExe M d",
                            "ProcessExe M [async main] d", "Applet/A/3 M d", "Applet/A/3 Unanswered [async] d"));

    MessageObject message;
    // A source that is already set is kept; the empty version and instance are filled in from the
    // manager, which gives "own", "2" and "i".
    message.sourceID = "own";
    manager.sendMessage(message);
    const MessageObject sent = host.take().at(0);
    EXPECT_EQ(sent.sourceID + sent.sourceVersion + sent.sourceInstanceID, "own2i");
}

TEST_F(AppletBoundary, TheGatewayAddressesAMessageButDoesNotSignIt) {
    // Addressed to an applet at first, to show that the gateway puts its own target in place, and
    // does so again when the message is reused.
    MessageObject message("Applet", "M", "d");
    manager.getExternalGateway()->sendMessageToCore(message);
    manager.getExternalGateway()->sendMessageToProcContainer(message);
    const std::vector<MessageObject> sent = host.take();
    ASSERT_THAT(describe(sent), ElementsAre("Core M d", "ProcessExe M d"));
    EXPECT_EQ(sent.back().sourceID, "");
}

TEST_F(AppletBoundary, ParentIsAskedForUntilTheCoreNamesOne) {
    TestManager child;
    child.initialize("", host.callbacks());
    // The core gives no relation yet, so the message goes out to an applet without a name, and the
    // next call asks again.
    child.sendMessageToParent("First", "", false);
    host.reply("GetAppletRelation", "<r><relative_name>P</relative_name><relative_version>9</relative_version></r>");
    child.sendMessageToParent("Second", "", true);
    // The parent is known by now, so no third question is sent. The message keeps its type,
    // Container, and gets the parent's ID and version.
    child.sendMessageToParent(MessageObject("Container", "Third", ""));
    EXPECT_THAT(describe(host.take()), ElementsAre("Core GetAppletRelation", "Applet First", "Core GetAppletRelation",
                                                   "Applet/P/9 Second [async]", "Container/P/9 Third"));
}

TEST_F(AppletBoundary, AppletsAreLoadedAndUnloadedThroughTheCore) {
    std::string instance = "wish";
    EXPECT_FALSE(manager.LoadApplet("A", "1", instance));
    EXPECT_FALSE(manager.UnloadApplet("A", "1", instance));
    // Discards what the two failed attempts have sent, so that the list below starts with the
    // successful ones.
    host.take();

    host.reply("LoadApplet", "<r><instanceID>given</instanceID></r>");
    host.reply("UnloadApplet", "true");
    // Replaces "wish" by the ID in the reply, so the unload that follows asks for "given".
    EXPECT_TRUE(manager.LoadApplet("A", "1", instance));
    EXPECT_TRUE(manager.UnloadApplet("A", "1", instance));
    EXPECT_EQ(CoreHelper::unloadNativeApplet("A", "1"), "true");
    // Begins with a space because describe() puts one between a message's name and its data.
    const std::string applet = R"( <?xml version="1.0"?><applet appletID="A" appletVersion="1")";
    EXPECT_THAT(describe(host.take()), ElementsAre("Core LoadApplet" + applet + " instanceID=\"wish\"/>",
                                                   "Core UnloadApplet" + applet + " instanceID=\"given\"/>",
                                                   "Core UnloadApplet" + applet + "/>"));
}

TEST_F(AppletBoundary, CommandLineGivesResolutionAndResourceFolder) {
    const support::Sandbox sandbox;
    // Here "1" means a high resolution; "true", used further down, does not.
    start("<isHighDPI>1</isHighDPI><appletDIR>" + sandbox.path("Native") + "</appletDIR>");
    EXPECT_TRUE(manager.identity().isHighDPI);
    EXPECT_EQ(manager.getResourceDir(), sandbox.path("Native/resource"));

    // Once this folder exists it is preferred to the plain "resource" folder. The second start
    // names no applet folder, so the one from the first start still holds.
    const std::string inBundle = sandbox.makeFolder("Native/NativeUI.bundle/Contents/Resources");
    start("<isHighDPI>true</isHighDPI>");
    EXPECT_FALSE(manager.identity().isHighDPI);
    EXPECT_EQ(manager.getResourceDir(), inBundle);
}

}  // namespace

// The tests supply this function themselves, so that the boundary functions and the fixture reach
// the same TestManager. It is made on the first call and lasts until the process ends.
AppletMessageManager* GetMessageManager() {
    static TestManager manager;
    return &manager;
}
