// LogTargetDefault: opening the file, rotating it and clearing away its old copies.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system/FileDescriptor.h"
#include "platform/system/Files.h"
#include "platform/system/FolderWalk.h"
#include "utils/files/WriteGuard.h"
#include "utils/logging/DatedCopies.h"
#include "utils/logging/LogPaths.h"
#include "utils/logging/LogTargetDefault.h"
#include "utils/logging/LogText.h"

namespace fenwo {
namespace {

constexpr int kLockProjectId = 11;
constexpr mode_t kSharedFileMode = 0666;
constexpr std::time_t kSecondsBetweenRotationChecks = 900;
constexpr int kDaysOfCopies = 2;
constexpr long long kMiB = 1024 * 1024;

constexpr char kKeepMarkerName[] = "qem.trace";
constexpr char kKeepMarkerText[] = "keeplogs";

long long rotationSize(Log_Level level) {
    if (level == kLogTrace)
        return 50 * kMiB;
    return level == kLogDebug ? 20 * kMiB : 10 * kMiB;
}

// The marker is read in the log's folder held, and never through a link: the folder is the user's, and root would
// otherwise read a stranger's file, or open a device, wherever the user's link led.
bool userKeepsAllCopies(const platform::FileDescriptor& folder) {
    const std::string content = platform::readFileIn(folder, kKeepMarkerName, sizeof kKeepMarkerText).value_or("");
    return content.substr(0, content.find('\0')) == kKeepMarkerText;
}

// The log, to append to, made open to all when new. It reaches no other file: its folder is held, a link at the path
// is not followed, and a file with a second name is refused, whatever became of the path since it was walked.
platform::FileDescriptor openLogFile(const std::string& path) {
    const std::optional<platform::ItemInFolder> log = FenwoUtils::openForWriting(path, true);
    if (!log)
        return platform::FileDescriptor();
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int folder = log->folder.get();
    platform::FileDescriptor file(openat(folder, log->name.c_str(), kFlags | O_CREAT | O_EXCL, kSharedFileMode));
    // The mode is set through the descriptor of the file just made, so that it can reach no other file.
    if (file && fchmod(file.get(), kSharedFileMode) != 0) {
        const std::string reason = std::generic_category().message(errno);
        std::fprintf(stderr, "\n Error Set File permissions. errno = %s", reason.c_str());
    }
    if (!file && errno == EEXIST)
        file.reset(openat(folder, log->name.c_str(), kFlags));
    return file && isLoneFile(file.get()) ? std::move(file) : platform::FileDescriptor();
}

std::string nameOf(const std::string& path) {
    return std::filesystem::path(path).filename();
}

}  // namespace

bool LogTargetDefault::SetStreamPath(const char* name) {
    std::string path;
    if (!name || !getTempPath(path) || !appendPath(path, name))
        return false;
    logPath_ = path;
    return true;
}

bool LogTargetDefault::SetStreamHandle(std::fstream& stream) {
    platform::FileDescriptor file = openLogFile(logPath_);
    stream.close();
    if (!file)
        return false;
    stream.open(platform::descriptorPath(file), std::ios::out | std::ios::app);
    if (!stream.is_open())
        return false;
    // The stream's own descriptor would stay open in every program that the host starts.
    platform::closeEveryCopyOnExec(file);
    if (&stream == &stream_)
        streamFile_ = std::move(file);

    // A target that moves to another file must share that file's lock with its other writers.
    if (registered_ && &stream == &stream_ && lockedPath_ != logPath_)
        createLock();
    return true;
}

bool LogTargetDefault::onRegisterTarget() {
    if (!enabled_ || (logPath_.empty() && !SetStreamPath(fileName_.c_str())) || !SetStreamHandle(stream_))
        return false;
    if (!registered_)
        createLock();

    lastRotationCheck_ = lastLineTime_ = std::time(nullptr);
    if (lock_.wait()) {
        const BinaryLock::Held held(&lock_);
        SegmentLogFile(false);
    }
    registered_ = true;
    return true;
}

bool LogTargetDefault::onUnregisterTarget() {
    const std::lock_guard oneThread(writing_);
    stream_.close();
    streamFile_.reset();
    lock_.finalize();
    registered_ = false;
    return true;
}

bool LogTargetDefault::SegmentLogFile(bool) {
    const std::optional<platform::ItemInFolder> log = platform::openParentSafely(logPath_);
    struct stat status {};
    if (!log || fstatat(log->folder.get(), log->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (status.st_size < rotationSize(getLogLevel()))
        return true;

    // Copied and emptied, not renamed: other processes have this file open, and the lock is found through it. The
    // copy is made in the folder held, so that it can neither come from nor go to another.
    headerPending_ = true;
    stream_.close();
    if (copyToNewFileIn(log->folder, log->name, nameOf(nextDatedCopyPathIn(log->folder, logPath_))))
        cleanFile();
    const bool reopened = SetStreamHandle(stream_);

    if (!userKeepsAllCopies(log->folder))
        removeLogFilesExceptLastN(kDaysOfCopies);
    return reopened;
}

bool LogTargetDefault::cleanFile() {
    stream_.close();
    const platform::FileDescriptor file = openLogFile(logPath_);
    return file && ftruncate(file.get(), 0) == 0;
}

void LogTargetDefault::removeLogFilesExceptLastN(int days) {
    const std::optional<platform::ItemInFolder> log = platform::openParentSafely(logPath_);
    if (days < 1 || !log)
        return;
    removeLogFilesBeforeNDays(days);

    // The log itself is one of the `days` + 1 files that stay.
    struct stat status {};
    const bool logExists =
        fstatat(log->folder.get(), log->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode);
    const std::size_t kept = days + (logExists ? 0UL : 1UL);
    const std::vector<DatedCopy> copies = datedCopiesIn(log->folder, logPath_);
    for (std::size_t i = 0; i + kept < copies.size(); ++i)
        unlinkat(log->folder.get(), nameOf(copies[i].path).c_str(), 0);
}

void LogTargetDefault::removeLogFilesBeforeNDays(int days) {
    std::string today;
    std::string firstDay;
    const std::optional<platform::ItemInFolder> log = platform::openParentSafely(logPath_);
    if (days < 1 || !log || !getOffSetDate(today, 0) || !getOffSetDate(firstDay, 1 - days))
        return;
    // Removed from the folder held, so that a folder swapped in meanwhile loses nothing.
    for (const DatedCopy& copy : datedCopiesIn(log->folder, logPath_)) {
        if (copy.date < firstDay || copy.date > today)
            unlinkat(log->folder.get(), nameOf(copy.path).c_str(), 0);
    }
}

bool LogTargetDefault::renameLogFile() {
    std::string dated = logPath_;
    const std::optional<platform::ItemInFolder> log = platform::openParentSafely(logPath_);
    // Within the folder held, and onto no name that is taken.
    if (!log || !appendTimeStampToFile(dated) ||
        renameat2(log->folder.get(), log->name.c_str(), log->folder.get(), nameOf(dated).c_str(), RENAME_NOREPLACE) !=
            0)
        return false;
    renamedFilePath_ = dated;
    return true;
}

void LogTargetDefault::rotateWhenDue() {
    if (lastLineTime_ - lastRotationCheck_ >= kSecondsBetweenRotationChecks && SegmentLogFile(false))
        lastRotationCheck_ = lastLineTime_;
}

// Keyed by the file opened, not by what its name leads to by now: through a folder swapped for a link, the name would
// give the lock of another file, which someone else may hold. A failure shows later, as lines that are dropped.
void LogTargetDefault::createLock() {
    lock_.finalize();
    if (streamFile_)
        lock_.create(platform::descriptorPath(streamFile_), kLockProjectId);
    lockedPath_ = logPath_;
}

}  // namespace fenwo
