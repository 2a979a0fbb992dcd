/*
 * Pins down how a MessageObject travels in two forms: as a versioned C record and as XML command
 * text. everyFieldSet() supplies the message to convert, and comparing the XML of the result with
 * that of the expected message covers many fields at once. One test sets a short record against
 * protected memory, so that reading a field its version lacks would crash.
 */
#include <cstring>

#include <gmock/gmock.h>
#include <sys/mman.h>
#include <unistd.h>

#include "applet/MessageObject.h"
#include "tests/support/LogRecorder.h"

namespace {

using testing::EndsWith;

// Booleans are set against their defaults (enableLog starts out true, so it is false here), which
// makes a field lost in conversion show up as a difference. The "<" in sourceID also forces
// escaping.
MessageObject everyFieldSet() {
    MessageObject message = MessageObject::toApplet("target", "Name", "<data><a>1</a></data>");
    message.targetInstanceID = "ti";
    message.sourceID = "s<";
    message.sourceVersion = "sv";
    message.sourceInstanceID = "si";
    message.requestID = "7";
    message.isAsync = message.mainThread = true;
    message.enableLog = false;
    message.isMsgExternal = message.isInterProcessMsg = message.isInterCoreMsg = message.reservedFlag = true;
    return message;
}

TEST(MessageObject, RecordIsReadByItsVersion) {
    const MessageObject original = everyFieldSet();
    for (const int version : {-1, 0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(version);
        MessageStruct record = *original.convertToMessageStruct();
        record.version = version;

        MessageObject expected = original;
        // Version 2 brings requestID and isMsgExternal, version 3 the next two flags and version 4
        // reservedFlag. A version 2 record therefore keeps "7" but loses isInterCoreMsg. Versions
        // below 1 read like 1, and 7 reads like 4.
        expected.requestID = version >= 2 ? "7" : "";
        expected.isMsgExternal = version >= 2;
        expected.isInterProcessMsg = expected.isInterCoreMsg = version >= 3;
        const MessageObject read(record);
        EXPECT_EQ(read.ConvertToXMLString(true), expected.ConvertToXMLString(true));
        // The XML form has no element for this flag, so the comparison above cannot cover it.
        EXPECT_EQ(read.reservedFlag, version >= 4);
    }

    MessageStruct record = *original.convertToMessageStruct();
    record.requestID = nullptr;
    EXPECT_EQ(MessageObject(record).requestID, "");
}

TEST(MessageObject, VersionOneRecordMayEndAtTheEdgeOfMappedMemory) {
    const std::size_t page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANON, -1, 0));
    // The second page becomes unreadable, so one byte read past the first ends the test with a
    // fault.
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    // Counts the bytes in front of requestID, the first field that a version 1 record lacks.
    constexpr std::size_t kSize = offsetof(MessageStruct, requestID);
    const MessageObject original = everyFieldSet();
    auto* record =
        static_cast<MessageStruct*>(std::memcpy(pages + page - kSize, original.convertToMessageStruct(), kSize));
    // Must be set before anything reads the record, because the version is what keeps the reader
    // away from the missing fields.
    record->version = 1;

    ASSERT_TRUE(MessageObject::IsValidMessageStruct(record));
    EXPECT_EQ(MessageObject(*record).xmlData, original.xmlData);

    // The same, the whole way in from the host: no handler takes the message.
    const support::LogRecorder log;
    FreeReplyFn release = nullptr;
    EXPECT_STREQ(processMessage(record, &release), "");
    EXPECT_EQ(release, nullptr);
    EXPECT_TRUE(log.mentions("Name message is not defined"));
    munmap(pages, 2 * page);
}

TEST(MessageObject, CommandFormIsExact) {
    EXPECT_EQ(
        MessageObject("Core", "GetCurrentApplicationVersion", "").ConvertToXMLString(true),
        "<?xml version=\"1.0\"?><command><requestID></requestID><targetType>Core</targetType><targetID></targetID>"
        "<targetVersion></targetVersion><targetInstanceID></targetInstanceID><sourceID></sourceID>"
        "<sourceVersion></sourceVersion><sourceInstanceID></sourceInstanceID>"
        "<message>GetCurrentApplicationVersion</message><isAsync>false</isAsync><enableLog>true</enableLog>"
        "<mainThread>false</mainThread><isMsgExternal>false</isMsgExternal>"
        "<isInterProcessMsg>false</isInterProcessMsg><isInterCoreMsg>false</isInterCoreMsg><xmlData></xmlData>"
        "</command>");
    // With false the payload is left out, but its empty element stays.
    EXPECT_THAT(everyFieldSet().ConvertToXMLString(false), EndsWith("<xmlData></xmlData></command>"));
    EXPECT_THAT(MessageObject("Core", "M", "a<b").ConvertToXMLString(true),
                EndsWith("<xmlData>a&lt;b</xmlData></command>"));
}

TEST(MessageObject, CommandFormReadsBackWithoutTheRoutingFlags) {
    MessageObject expected = everyFieldSet();
    const MessageObject read(expected.ConvertToXMLString(true));
    // These flags are written as true but ignored on reading, so the expected message has to drop
    // them.
    expected.isMsgExternal = expected.isInterProcessMsg = expected.isInterCoreMsg = false;
    EXPECT_EQ(read.ConvertToXMLString(true), expected.ConvertToXMLString(true));
    EXPECT_EQ(read.xmlData, "<data><a>1</a></data>");

    // Each text yields a default message: an empty one, one without its closing tag, and one whose
    // values are not exactly "true" or "false". So "0" leaves enableLog true and "TRUE" leaves
    // isAsync false.
    for (const std::string text : {"", "<command><targetType>Core</targetType>",
                                   "<command><enableLog>0</enableLog><isAsync>TRUE</isAsync></command>"})
        EXPECT_EQ(MessageObject(text).ConvertToXMLString(true), MessageObject().ConvertToXMLString(true)) << text;
}

}  // namespace
