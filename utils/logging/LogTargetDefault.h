// The log target that writes a file, which several processes may share. A line has eleven columns:
//
//     12/19/26 14:05:09:042 | [INFO] | field1 | ... | field6 | thread | user | message
//
// Web tokens, access tokens and proxy credentials never reach the file, in whatever form a line holds them. A file that
// has grown too large is copied aside and emptied. A line that cannot be written is dropped without a word. Only
// setLogFile and registering make or open the file.
#pragma once

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/FileDescriptor.h"
#include "utils/logging/BinaryLock.h"
#include "utils/logging/LogTargetBase.h"

namespace fenwo {

class LogTargetDefault : public LogTargetBase {
public:
    using TimeStamp = char[32];

    explicit LogTargetDefault(const char* identifier);

    // Lines

    // Always true. A message that was formatted is cut after 4094 bytes.
    bool writeLog(Log_Level level, const char* field1, const char* field2, const char* field3, const char* field4,
                  const char* field5, const char* field6, const char* format, std::va_list* arguments,
                  unsigned long long timeMs, bool lock) override;
    void logHeader(Log_Level level, const char* field1, const char* field2, const char* field3, const char* field4,
                   const stLogHeader* header, bool lock) override;
    virtual void WriteStream(const char* text);

    void formatLog(unsigned long long timeMs, Log_Level level, const char* field1, const char* field2,
                   const char* field3, const char* field4, const char* field5, const char* field6, const char* message,
                   std::string& line);
    void getTimeStr(unsigned long long timeMs, TimeStamp& buffer);
    std::string getCurrentThreadID() const;
    static std::string getLogLevelString(Log_Level level);
    // Puts "****" in place of every credential and user name that the message holds, in any of the forms that
    // maskTokens knows, the names of hiddenXmlTags among them.
    void hideDataOfXMLTag(const char* message, std::string& out) const;
    // The same for one element, whose open tag stands at `start` and whose close tag at `end`.
    static void hideDataOfXMLTagHelper(std::string& text, std::size_t start, std::size_t end,
                                       std::size_t openTagLength);

    // The file

    // Chooses a file in the user's log folder.
    bool SetStreamPath(const char* name);
    // Never writes through a link: one at the path is replaced; one above it, or a second name of the file, is refused.
    bool SetStreamHandle(std::fstream& stream) override;
    bool onRegisterTarget() override;
    bool onUnregisterTarget() override;

    // Rotates the file when it is too large for the level. The caller keeps other writers out.
    bool SegmentLogFile(bool);
    // Empties the file, and leaves the stream closed.
    bool cleanFile();
    // Both remove the dated copies that are not from the last `days` days. The first then keeps only the newest `days`.
    void removeLogFilesExceptLastN(int days);
    void removeLogFilesBeforeNDays(int days);
    // Moves the file to its dated name, unless that is taken.
    bool renameLogFile();
    const std::string& getRenamedFilePath() const { return renamedFilePath_; }

private:
    void initializeXMLTagNameList();
    void initializeHeader();
    std::string formatMessage(const char* format, std::va_list* arguments) const;
    void rotateWhenDue();
    void createLock();

    // The lock orders the processes, and the mutex the threads of this one. The mutex is taken first.
    std::recursive_mutex writing_;
    BinaryLock lock_;
    std::string lockedPath_;
    // The file that the stream writes, held so that its lock is found by the file itself.
    platform::FileDescriptor streamFile_;

    stLogHeader header_;
    bool headerPending_ = false;
    bool threadIdsEnabled_;
    std::string renamedFilePath_;
    std::time_t lastRotationCheck_ = 0;
    std::time_t lastLineTime_ = 0;
    std::vector<std::string> hiddenXmlTags_;
};

}  // namespace fenwo
